#!/usr/bin/env bash
# Builds the Debian packages in BUILD_DIR and checks them without installing anything on this
# machine: their file lists and control fields (the headless qcx-service without the window
# toolkit, qcx-service-window with it), lintian, the programs run from the headless package
# alone unpacked into a temporary folder, the manual pages and the bash completions against
# what --help prints, and the service unit. Ends non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:?usage: scripts/check-package.sh BUILD_DIR}
mapfile -t debs < <(./scripts/package.sh "$dir")
deb=${debs[0]}
window_deb=${debs[1]:-}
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

for package in "${debs[@]}"; do
    echo "-- $(basename "$package"): $(du -k "$package" | cut -f1) KiB"
done
if [[ $window == ON && -z $window_deb ]]; then
    fail "no qcx-service-window package was built"
fi
root=$tmp/root
dpkg-deb -x "$deb" "$root"

# compare_files NAME ROOT REQUIRED...: every required file and nothing else in the package NAME
# unpacked in ROOT; ALLOWED_PATTERN (a shell pattern) names files that may be there besides.
compare_files() {
    local name=$1 root=$2 file
    shift 2
    # Both lists sorted once and compared once. (A search of the list per file, ending the
    # pipe early, failed at random: the writer of the list was cut off by the pipe's closing.)
    (cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$tmp/listed"
    printf '%s\n' "$@" | LC_ALL=C sort -u >"$tmp/required"
    while read -r file; do
        fail "$name lacks $file"
    done < <(LC_ALL=C comm -23 "$tmp/required" "$tmp/listed")
    while read -r file; do
        # shellcheck disable=SC2053
        [[ -n ${ALLOWED_PATTERN:-} && $file == $ALLOWED_PATTERN ]] && continue
        fail "$name holds $file, which no check expects"
    done < <(LC_ALL=C comm -13 "$tmp/required" "$tmp/listed")
}

echo "-- file lists"
required=(
    usr/bin/qcx-service usr/bin/qcx-remote usr/bin/qcx-sim
    usr/lib/udev/rules.d/70-qcx-usb-bridge.rules
    usr/lib/systemd/system/qcx-service@.service
    usr/lib/sysusers.d/qcx-service.conf
    usr/share/doc/qcx-service/copyright usr/share/doc/qcx-service/changelog.gz
    usr/share/doc/qcx-service/examples/instance.conf
    usr/lib/python3/dist-packages/qcx/__init__.py usr/lib/python3/dist-packages/qcx/pytest_plugin.py
    "usr/lib/$(gcc -print-multiarch)/wireshark/plugins/qcx.lua"
)
for program in "${programs[@]}"; do
    required+=(usr/share/man/man1/$program.1.gz usr/share/bash-completion/completions/$program)
done
compare_files qcx-service "$root" "${required[@]}"
if [[ -n $window_deb ]]; then
    window_root=$tmp/window-root
    dpkg-deb -x "$window_deb" "$window_root"
    # The window module lies below the library folder, whatever the architecture names it.
    ALLOWED_PATTERN='usr/lib/*qcx-service/window/qcx-window.so' compare_files qcx-service-window "$window_root" \
        usr/share/applications/qcx-service.desktop \
        usr/share/icons/hicolor/scalable/apps/qcx-service.svg \
        usr/share/doc/qcx-service-window/copyright usr/share/doc/qcx-service-window/changelog.gz \
        usr/share/lintian/overrides/qcx-service-window
    [[ -n $(find "$window_root/usr/lib" -path '*/qcx-service/window/qcx-window.so') ]] ||
        fail "qcx-service-window lacks the window module"
fi

echo "-- control fields"
# check_control DEB PACKAGE NEEDED_PATTERN... : name, version, and each pattern in Depends.
check_control() {
    local deb=$1 name=$2 depends pattern
    shift 2
    [[ $(dpkg-deb -f "$deb" Package) == "$name" ]] || fail "Package: $(dpkg-deb -f "$deb" Package)"
    [[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "$name: Version is not $version"
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "   $name Depends: $depends"
    for pattern in "$@"; do
        [[ $depends == *"$pattern"* ]] || fail "$name: Depends lacks $pattern"
    done
}
check_control "$deb" qcx-service libc6 libsystemd0
# A headless station installs no window toolkit.
service_depends=$(dpkg-deb -f "$deb" Depends)
[[ ${service_depends,,} != *qt* ]] ||
    fail "qcx-service depends on the window toolkit: $service_depends"
if [[ -n $window_deb ]]; then
    check_control "$window_deb" qcx-service-window "qcx-service (= $version)" libqt6widgets6
fi
changelog=$(gzip -dc "$root/usr/share/doc/qcx-service/changelog.gz")
changelog_top=${changelog%%$'\n'*}
[[ $changelog_top == "qcx-service ($version) "* ]] ||
    fail "the changelog's latest entry is not $version: $changelog_top"

echo "-- lintian"
if lintian_out=$(lintian --fail-on error --display-level '>=info' "${debs[@]}" 2>&1); then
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
    # The unit's sandbox: systemd rates what the service could still reach, from 0 (nothing)
    # to 10; a station's unit must stay at 4.5 or below.
    exposure=$(systemd-analyze security --offline=yes --root="$root" "$unit" 2>"$tmp/security.err" |
        sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\) .*/\1/p')
    echo "   exposure: ${exposure:-unknown}"
    if [[ -z $exposure ]]; then
        fail "systemd-analyze security gave no rating: $(cat "$tmp/security.err")"
    elif ! awk -v e="$exposure" 'BEGIN { exit !(e <= 4.5) }'; then
        fail "systemd-analyze security rates the unit $exposure, above 4.5"
    fi
else
    echo "   (no systemd-analyze here: the unit is not verified)"
fi

if ((failures > 0)); then
    echo "== Package: $failures check(s) failed" >&2
    exit 1
fi
echo "-- the package passed every check"
