#!/usr/bin/env bash
# Installs what is missing, builds and starts the program. Without a device (no USB bridge
# attached, no /IP and no --serial-port option) it runs on the bundled simulated device,
# reached over the USB link through its pseudo-terminal. Extra arguments are passed on.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
source scripts/build-env.sh
configure_main_build
cmake --build build -j"$(nproc)" --target qcx-service qcx-sim

# A serial port of the device's USB bridge (vendor id 0403) is attached.
bridge_attached() {
    local tty folder
    for tty in /sys/class/tty/ttyUSB*; do
        [[ -e $tty/device ]] || continue
        folder=$(readlink -f "$tty/device")
        while [[ $folder == /sys/* ]]; do
            if [[ -f $folder/idVendor ]]; then
                [[ $(<"$folder/idVendor") == 0403 ]] && return 0
                break
            fi
            folder=${folder%/*}
        done
    done
    return 1
}

args=("$@")
has_device=0
for a in "${args[@]}"; do
    case $a in
    /IP | --serial-port | --simulate | --simulate-usb) has_device=1 ;;
    esac
done
if bridge_attached; then
    has_device=1
fi
if ((has_device == 0)); then
    args+=(--simulate-usb)
fi
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    args+=(--headless)
fi
exec build/bin/qcx-service "${args[@]}"
