#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a GCC build with the benchmarks, a
# Clang build under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets for a
# bounded number of runs. Ends non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

jobs=$(nproc)
fuzz_runs=${QCX_FUZZ_RUNS:-200000}

echo "== GCC build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQCX_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$jobs"

echo "== Package"
./scripts/check-package.sh build

echo "== Clang build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DQCX_SANITIZE=ON -DQCX_BUILD_BENCH=OFF -DQCX_BUILD_WINDOW=OFF >/dev/null
cmake --build build-asan -j"$jobs"

echo "== Fuzz targets"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DQCX_BUILD_FUZZ=ON -DQCX_BUILD_TESTS=OFF \
    -DQCX_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_all
for target in build-fuzz/bin/fuzz_*; do
    [[ -x $target ]] || continue
    echo "-- $(basename "$target")"
    "$target" -runs="$fuzz_runs" -seed=1 2>&1 | tail -n 2
done

echo "== Benchmarks (reported, not judged)"
for bench in build/bin/*_bench; do
    [[ -x $bench ]] || continue
    "$bench" --benchmark_min_time=0.05 2>&1 | grep -v '^\*\*\*' | tail -n 20
done

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== Tests under the sanitizers"
ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 300

echo "== Tests"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300
