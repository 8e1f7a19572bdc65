#!/usr/bin/env bash
# Builds everything and runs every test under AddressSanitizer and UndefinedBehaviorSanitizer, and each
# fuzz target for a bounded number of runs. Each test process of a GUI suite starts its own Xvfb.
set -euo pipefail
cd "$(dirname "$0")"

scripts/build-tests.sh

cd build/test
# No outer display: a suite that needs one is a GUI suite and brings its own.
env -u DISPLAY ctest --output-on-failure -j "${SONOPLATE_JOBS:-$(nproc)}" "$@"
