#!/usr/bin/env bash
# Builds and runs every benchmark, each printing its figures and its ratio to the limit.
# A benchmark that fails does not stop the others; ends non-zero when any failed.
# Extra arguments go to each Google Benchmark program (for example --benchmark_min_time=1).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
source scripts/build-env.sh
configure_main_build -DQCX_BUILD_BENCH=ON
cmake --build build -j"$(nproc)"

args=("$@")
((${#args[@]} > 0)) || args=(--benchmark_min_time=0.05)
failed=()
for bench in build/bin/*_bench; do
    [[ -x $bench ]] || continue
    name=$(basename "$bench")
    echo "== $name"
    "$bench" "${args[@]}" || failed+=("$name")
done
if ((${#failed[@]} > 0)); then
    printf 'FAILED: %s\n' "${failed[@]}"
    exit 1
fi
