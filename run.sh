#!/usr/bin/env bash
# Builds the application (optimised) and starts it. Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh run

cmake -S . -B build/release -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
      -DSONOPLATE_BUILD_TESTS=OFF -DSONOPLATE_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target SonoPlate

if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    echo "No display: starting under Xvfb."
    exec xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bin/SonoPlate "$@"
fi
exec build/release/bin/SonoPlate "$@"
