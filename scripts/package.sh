#!/usr/bin/env bash
# Builds the Debian packages into BUILD_DIR/package/ (default build-package/, a release build
# without tests) from the project's install rules and prints their paths, one a line: the
# headless qcx-service first, then qcx-service-window when the window is built.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build-package}
if [[ ! -f $dir/CMakeCache.txt ]]; then
    ./scripts/install-deps.sh
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQCX_BUILD_TESTS=OFF \
        -DQCX_BUILD_BENCH=OFF >/dev/null
fi
rm -rf "$dir/package"
if ! log=$(cmake --build "$dir" -j"$(nproc)" --target package 2>&1); then
    printf '%s\n' "$log" >&2
    exit 1
fi
ls "$dir"/package/qcx-service_*.deb
ls "$dir"/package/qcx-service-window_*.deb 2>/dev/null || true
