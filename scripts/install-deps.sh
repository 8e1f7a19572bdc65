#!/usr/bin/env bash
# Installs the Debian packages a build needs, only when some are missing (fast and silent otherwise).
# Usage: scripts/install-deps.sh run|test
set -euo pipefail

common=(g++ cmake ninja-build ccache pkg-config
        juce-modules-source libasound2-dev libcurl4-openssl-dev libfreetype-dev libfontconfig1-dev
        libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
        libpng-dev libjpeg-dev zlib1g-dev libsqlite3-dev libssl-dev libsecret-1-dev
        fonts-liberation2 fonts-dejavu-extra)
testing=(locales googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libxtst-dev clang libclang-rt-14-dev
         libcpp-httplib-dev)

wanted=("${common[@]}")
if [ "${1:-run}" = "test" ]; then
    wanted+=("${testing[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "These Debian packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
