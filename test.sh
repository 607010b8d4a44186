#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the style check, a GCC build and beside
# it a Clang build under AddressSanitizer and UndefinedBehaviorSanitizer that also holds the
# fuzz targets, the Debian package's checks, the fuzz targets for a bounded number of runs, the
# unit, integration and window tests in both builds, and beside the GCC build's tests a
# one-minute soak in the sanitizer build and the Python client's tests against the program.
# Every stage runs even when an earlier test stage failed; ends non-zero on any failure.
# The benchmarks run from ./bench.sh.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
source scripts/build-env.sh

jobs=$(nproc)
# The tests spend most of their time waiting for the simulated device, so twice as many run
# side by side as there are processors. (Four times as many take the GCC build's tests from about
# 125 s to 77 s, but then the USB tests' answers on the pseudo-terminals come late often enough
# to cost a retry that a test counts.)
test_jobs=$((jobs * 2))
fuzz_runs=${QCX_FUZZ_RUNS:-200000}
failed=()
started=$SECONDS

stage() {
    echo "== $1 (at $((SECONDS - started)) s)"
}

# What runs in the background (the Clang build), in a process group of its own, ends with the
# run however the run ends.
background=()
stop_background() {
    local group
    for group in "${background[@]}"; do
        kill -- "-$group" 2>/dev/null || true
    done
}
trap stop_background EXIT
trap 'exit 130' INT TERM

stage "Style"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror ||
        failed+=("style")
else
    find ServiceSoftware simulator tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
        xargs -0 clang-format --dry-run --Werror || failed+=("style")
fi

stage "GCC build, and beside it the Clang build under the sanitizers with the fuzz targets"
# Each build leaves processors idle that the other fills: while it configures, while its last
# units and links run one at a time, and while the package's checks run. The Clang build, which
# also holds the fuzz targets, writes to its log, shown when it fails.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DQCX_SANITIZE=ON -DQCX_BUILD_FUZZ=ON -DQCX_BUILD_BENCH=OFF -DQCX_BUILD_WINDOW=OFF >/dev/null
clang_log=build-asan/build.log
setsid cmake --build build-asan -j"$jobs" --target all fuzz_all >"$clang_log" 2>&1 &
clang_build=$!
background+=("$clang_build")
configure_main_build -DQCX_BUILD_BENCH=OFF
cmake --build build -j"$jobs"

stage "Package"
./scripts/check-package.sh build || failed+=("package")

stage "The Clang build's end"
if ! wait "$clang_build"; then
    tail -n 80 "$clang_log"
    echo "FAILED: the Clang build"
    exit 1
fi
tail -n 1 "$clang_log"

stage "Fuzz targets, $fuzz_runs runs each, $jobs at a time"
# One target: its last line on success, its log's end on failure.
fuzz_target() {
    local log=$1.log
    if "$1" -runs="$2" -seed=1 >"$log" 2>&1; then
        echo "-- $(basename "$1"): $(tail -n 1 "$log")"
    else
        echo "-- $(basename "$1") FAILED:"
        tail -n 40 "$log"
        return 1
    fi
}
export -f fuzz_target
find build-asan/bin -maxdepth 1 -name 'fuzz_*' -type f -executable -print0 | sort -z |
    xargs -0 -P "$jobs" -I{} bash -c 'fuzz_target "$1" "$2"' _ {} "$fuzz_runs" ||
    failed+=("fuzz targets")

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

stage "Tests under the sanitizers"
ctest --test-dir build-asan --output-on-failure -j"$test_jobs" --timeout 300 ||
    failed+=("tests under the sanitizers")

stage "The GCC build's tests, and beside them the soak and the Python client's tests"
# The soak: the program against the simulated device over both links while faults are injected
# at random, for one minute in the sanitizer build; the seed it prints replays a failed run's
# choices. A fixed seed keeps the run repeatable (QCX_SOAK_SEED picks another). The sanitizer's
# allocator holds freed memory back for a while (a small quarantine bounds it), so resident
# memory gets more room here than in the normal build's long runs; leaks are the leak checker's
# to find. The test-station client's tests start the program on its simulated device, with the
# Debian interpreter that python3-pytest is installed for. All three spend their time mostly
# waiting for the simulated device, so they run at once; the soak's and the client's reports
# (also in build-asan/soak.log and build/python-client.log) follow the tests'.
soak_log=build-asan/soak.log
ASAN_OPTIONS=$ASAN_OPTIONS:quarantine_size_mb=4 setsid build-asan/bin/qcx-soak \
    --minutes "${QCX_SOAK_MINUTES:-1}" --seed "${QCX_SOAK_SEED:-20261214}" --memory-slack 48 \
    --service build-asan/bin/qcx-service >"$soak_log" 2>&1 &
soak=$!
background+=("$soak")
python_log=build/python-client.log
PYTHONPATH=python QCX_SERVICE="$PWD/build/bin/qcx-service" QCX_REMOTE="$PWD/build/bin/qcx-remote" \
    setsid /usr/bin/python3 -m pytest -q -p no:cacheprovider python/tests >"$python_log" 2>&1 &
python_client=$!
background+=("$python_client")
ctest --test-dir build --output-on-failure -j"$test_jobs" --timeout 300 || failed+=("tests")
soak_failed=0
wait "$soak" || soak_failed=1
echo "-- soak:"
cat "$soak_log"
((soak_failed == 0)) || failed+=("soak")
python_failed=0
wait "$python_client" || python_failed=1
echo "-- Python client:"
cat "$python_log"
((python_failed == 0)) || failed+=("python client")

stage "Done"
if ((${#failed[@]} > 0)); then
    printf 'FAILED: %s\n' "${failed[@]}"
    exit 1
fi
echo "All stages passed"
