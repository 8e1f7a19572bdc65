#!/usr/bin/env bash
# Builds what the test command runs: each libFuzzer target (clang, build/fuzz) and every suite with
# AddressSanitizer and UndefinedBehaviorSanitizer at -O1 with debug information (build/test). test.sh
# and scripts/stress-tests.sh build through it, so both run the same programs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

jobs=${SONOPLATE_JOBS:-$(nproc)}
# Paths relative to the checkout, so every clone of the repository shares one compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
common=(-G Ninja -Wno-dev)

# libFuzzer targets need clang; this build compiles only the JUCE modules the fuzzed readers run on (the
# events file and the content transfer reach analytics, so graphics and gui_basics come along).
cmake -S . -B build/fuzz "${common[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSONOPLATE_FUZZ=ON -DSONOPLATE_FUZZ_GRAPHICS=ON >/dev/null
cmake --build build/fuzz -j "$jobs"

cmake -S . -B build/test "${common[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
      -DSONOPLATE_SANITIZE=ON -DSONOPLATE_FUZZ_BIN_DIR="$PWD/build/fuzz/fuzz-bin" >/dev/null
cmake --build build/test -j "$jobs"
