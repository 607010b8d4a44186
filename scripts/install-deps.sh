#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent and quiet when all
# of them are present.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev lld ccache clang-format
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev xvfb xauth
    pkg-config libsystemd-dev
    dpkg-dev file lintian man-db
    python3 python3-pytest
    libmosquitto-dev mosquitto mosquitto-clients
    tshark
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) || true
    [[ $status == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
