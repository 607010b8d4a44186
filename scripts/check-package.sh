#!/usr/bin/env bash
# Builds the Debian package in BUILD_DIR and checks it without installing anything on this
# machine: its file list and control fields, lintian, the programs run from the package
# unpacked into a temporary folder, the manual pages and the bash completions against what
# --help prints, and the service unit. Ends non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:?usage: scripts/check-package.sh BUILD_DIR}
deb=$(./scripts/package.sh "$dir")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
window=$(sed -n 's/^QCX_BUILD_WINDOW:BOOL=//p' "$dir/CMakeCache.txt")
programs=(qcx-service qcx-remote qcx-sim)

tmp=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

echo "-- $(basename "$deb"): $(du -k "$deb" | cut -f1) KiB"
root=$tmp/root
dpkg-deb -x "$deb" "$root"

echo "-- file list"
required=(
    usr/bin/qcx-service usr/bin/qcx-remote usr/bin/qcx-sim
    usr/share/applications/qcx-service.desktop
    usr/share/icons/hicolor/scalable/apps/qcx-service.svg
    usr/lib/udev/rules.d/70-qcx-usb-bridge.rules
    usr/lib/systemd/system/qcx-service@.service
    usr/lib/sysusers.d/qcx-service.conf
    usr/share/doc/qcx-service/copyright usr/share/doc/qcx-service/changelog.gz
    usr/share/doc/qcx-service/examples/instance.conf
    "usr/lib/$(gcc -print-multiarch)/wireshark/plugins/qcx.lua"
)
for program in "${programs[@]}"; do
    required+=(usr/share/man/man1/$program.1.gz usr/share/bash-completion/completions/$program)
done
# Both lists sorted once and compared once. (A search of the list per file, ending the pipe
# early, failed at random: the writer of the list was cut off by the pipe's closing.)
(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$tmp/listed"
printf '%s\n' "${required[@]}" | LC_ALL=C sort -u >"$tmp/required"
while read -r file; do
    fail "the package lacks $file"
done < <(LC_ALL=C comm -23 "$tmp/required" "$tmp/listed")
while read -r file; do
    # A library of the program (a front end loaded apart) is whatever the install rules add.
    [[ $file == usr/lib/*.so || $file == usr/lib/*.so.* ]] && continue
    fail "the package holds $file, which no check expects"
done < <(LC_ALL=C comm -13 "$tmp/required" "$tmp/listed")

echo "-- control fields"
[[ $(dpkg-deb -f "$deb" Package) == qcx-service ]] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "Version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "   Depends: $depends"
needed=(libc6)
[[ $window == ON ]] && needed+=(libqt6widgets6)
for package in "${needed[@]}"; do
    [[ $depends == *"$package"* ]] || fail "Depends lacks $package"
done
changelog=$(gzip -dc "$root/usr/share/doc/qcx-service/changelog.gz")
changelog_top=${changelog%%$'\n'*}
[[ $changelog_top == "qcx-service ($version) "* ]] ||
    fail "the changelog's latest entry is not $version: $changelog_top"

echo "-- lintian"
if lintian_out=$(lintian --fail-on error --display-level '>=info' "$deb" 2>&1); then
    lintian_ok=1
else
    lintian_ok=0
fi
sed 's/^/   /' <<<"${lintian_out:-no tags}"
((lintian_ok)) || fail "lintian reports errors"

echo "-- the unpacked programs"
bin=$root/usr/bin
[[ $("$bin/qcx-service" --version) == "qcx-service $version" ]] || fail "qcx-service --version"
for program in "${programs[@]}"; do
    # The whole text is read: a reader that stopped after one line would cut the program off.
    help=$("$bin/$program" --help) || fail "$program --help ended with $?"
    first=${help%%$'\n'*}
    [[ ${first,,} == "usage: $program"* ]] || fail "$program --help begins with: $first"
done

# Waits for a line matching the pattern in the file, while the process lives.
wait_for_line() {
    local file=$1 pattern=$2 pid=$3 deadline=$((SECONDS + 60))
    until grep -qE "$pattern" "$file"; do
        if ! kill -0 "$pid" 2>/dev/null || ((SECONDS > deadline)); then
            return 1
        fi
        sleep 0.1
    done
}

# A port nothing listens on.
free_port() {
    local port
    while true; do
        port=$((20000 + RANDOM % 40000))
        if ! (: <"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return
        fi
    done
}

remote_port=$(free_port)
"$bin/qcx-service" --simulate --headless /SeSoTCP_Interface "$remote_port" >"$tmp/service.out" 2>&1 &
service=$!
pids+=("$service")
if wait_for_line "$tmp/service.out" ' Connected$' "$service"; then
    answer=$("$bin/qcx-remote" --port "$remote_port" 'Is Connected') ||
        fail "qcx-remote 'Is Connected' answered: $answer"
else
    fail "qcx-service --simulate --headless did not connect: $(cat "$tmp/service.out")"
fi
kill -TERM "$service" 2>/dev/null || true
service_status=0
wait "$service" || service_status=$?
((service_status == 0)) || fail "qcx-service ended with $service_status on SIGTERM"

"$bin/qcx-sim" --listen 127.0.0.1:0 --no-pty >"$tmp/sim.out" 2>&1 &
sim=$!
pids+=("$sim")
wait_for_line "$tmp/sim.out" '^listening on 127\.0\.0\.1:[0-9]+$' "$sim" ||
    fail "qcx-sim did not listen: $(cat "$tmp/sim.out")"
kill -TERM "$sim" 2>/dev/null || true
wait "$sim" || fail "qcx-sim ended with $? on SIGTERM"

echo "-- manual pages and completions list exactly what --help prints"
# The option names of a --help text, one per line, in order.
help_options() {
    grep -oE '^  [-/][^ ]+' | sed 's/^  //'
}
# complete_for PROGRAM WORD...: what the program's completion offers for the last word.
complete_for() {
    local program=$1
    shift
    bash -c 'source "$1"; func=$2; shift 2; COMP_WORDS=("$@");
             COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "$func"; printf "%s\n" "${COMPREPLY[@]}"' \
        _ "$root/usr/share/bash-completion/completions/$program" "_${program//-/_}" \
        "$program" "$@" | sed '/^$/d'
}
for program in "${programs[@]}"; do
    page=$root/usr/share/man/man1/$program.1.gz
    help=$("$bin/$program" --help | help_options)
    if ! MANWIDTH=100 MANPAGER=cat man --warnings -E UTF-8 -l "$page" >"$tmp/page.txt" \
        2>"$tmp/page.err" || [[ -s $tmp/page.err ]]; then
        fail "man -l $program.1.gz: $(cat "$tmp/page.err")"
    fi
    # Each option of the page is a tagged paragraph that starts with its name in bold.
    listed=$(gzip -dc "$page" | grep -A1 '^\.TP$' | grep '^\\fB' |
        sed 's/\\-/-/g; s/^\\fB//; s/\\fR.*//')
    [[ $listed == "$help" ]] ||
        fail "$program.1 lists other options than --help: $(diff <(echo "$help") <(echo "$listed"))"
    while read -r option; do
        grep -qF -- "$option" "$tmp/page.txt" || fail "$program.1 does not show $option"
    done <<<"$help"

    offered=$(complete_for "$program" '')
    [[ $(sort <<<"$offered") == $(sort <<<"$help") ]] ||
        fail "$program completes other options than --help: $(diff <(sort <<<"$help") <(sort <<<"$offered"))"
done

# The example of an instance's options uses only options the program has.
service_options=$("$bin/qcx-service" --help | help_options)
for option in $(sed -n 's/^#\?QCX_OPTIONS=//p' "$root/usr/share/doc/qcx-service/examples/instance.conf" |
    tr ' ' '\n' | grep -E '^(--[a-z-]+|/[A-Za-z_]+)$'); do
    grep -qxF -- "$option" <<<"$service_options" || fail "instance.conf uses $option"
done

# Values: the serial ports present, file names, and nothing for a value to be typed.
while read -r port; do
    [[ -e $port && $port == /dev/* ]] || fail "--serial-port completion offers $port"
done < <(complete_for qcx-service --debug --serial-port '')
[[ $(complete_for qcx-service --monitor-log "$tmp/ro") == "$root" ]] ||
    fail "--monitor-log does not complete the file name $root"
[[ -z $(complete_for qcx-service --remote-bind '') ]] || fail "--remote-bind offers values"
[[ $(complete_for qcx-remote --ti) == --timeout ]] || fail "qcx-remote does not complete --ti"

echo "-- the service user"
if command -v systemd-sysusers >/dev/null 2>&1; then
    # Created in the unpacked root, on copies of this machine's user and group files.
    mkdir -p "$root/etc"
    cp /etc/passwd /etc/group "$root/etc/"
    touch "$root/etc/shadow" "$root/etc/gshadow"
    systemd-sysusers --root="$root" qcx-service.conf >/dev/null 2>&1 ||
        fail "systemd-sysusers refuses qcx-service.conf"
    grep -q '^qcx-service:' "$root/etc/passwd" ||
        fail "no system user qcx-service"
    grep -qE '^dialout:[^:]*:[0-9]+:(.*,)?qcx-service(,.*)?$' "$root/etc/group" ||
        fail "qcx-service is not in the dialout group"
else
    echo "   (no systemd-sysusers here: the user is not checked)"
fi

echo "-- the service unit"
unit=$root/usr/lib/systemd/system/qcx-service@.service
grep -qxF "ExecStart=/usr/bin/qcx-service --headless \$QCX_OPTIONS" "$unit" ||
    fail "the unit does not start /usr/bin/qcx-service --headless"
if command -v systemd-analyze >/dev/null 2>&1 && [[ -d /lib/systemd/system ]]; then
    # The units it needs (sysinit.target, ...) come from this machine, the program and its
    # manual page from the package. A warning counts as a failure.
    cp -an /lib/systemd/system/. "$root/usr/lib/systemd/system/"
    if ! MANPATH=$root/usr/share/man systemd-analyze verify --root="$root" "$unit" \
        >"$tmp/verify.out" 2>&1 || [[ -s $tmp/verify.out ]]; then
        fail "systemd-analyze verify: $(cat "$tmp/verify.out")"
    fi
else
    echo "   (no systemd-analyze here: the unit is not verified)"
fi

if ((failures > 0)); then
    echo "== Package: $failures check(s) failed" >&2
    exit 1
fi
echo "-- the package passed every check"
