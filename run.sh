#!/usr/bin/env bash
# Installs what is missing, builds and starts the program. Without a device (no USB bridge
# and no /IP option) it runs on the bundled simulated device. Extra arguments are passed on.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target qcx-service qcx-sim

args=("$@")
has_device=0
for a in "${args[@]}"; do
    [[ $a == /IP ]] && has_device=1
done
if ls /dev/ttyUSB* >/dev/null 2>&1; then
    has_device=1
fi
if ((has_device == 0)); then
    args+=(--simulate)
fi
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    args+=(--headless --monitor)
fi
exec build/bin/qcx-service "${args[@]}"
