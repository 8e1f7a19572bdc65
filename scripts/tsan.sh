#!/usr/bin/env bash
# Builds the device, application and shell suites with ThreadSanitizer in build/tsan and runs them. Fails
# when a test fails or when any process reported anything: a data race, a lock-order inversion, a use of
# a destroyed lock. A second full build of JUCE and the libraries, so it is not part of test.sh.
# Arguments are passed to ctest, for example `scripts/tsan.sh -R CommandProtocol`.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

jobs=${SONOPLATE_JOBS:-$(nproc)}
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
build=build/tsan
reports="$PWD/$build/tsan-reports"

# Each process writes its reports to a file of its own (the prefix, then its process id), so a report is
# found however ctest shortens the output, and exits with 66 when it wrote one. Every report of a run is
# wanted, not only the first; both stacks of a lock-order inversion are kept.
rm -rf "$reports"
mkdir -p "$reports"
export TSAN_OPTIONS="halt_on_error=0 exitcode=66 second_deadlock_stack=1 history_size=4 log_path=$reports/report"

suites=(tests_device tests_app tests_app_analytics tests_app_account tests_shell tests_shell_account)
labels='^(device|app|app_analytics|app_account|shell|shell_account)-'

cmake -S . -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
      -DSONOPLATE_TSAN=ON -DSONOPLATE_BUILD_BENCH=OFF >/dev/null
# Build-time tools run under ThreadSanitizer too; the same check covers them.
cmake --build "$build" -j "$jobs" --target "${suites[@]}"

status=0
(cd "$build" && env -u DISPLAY ctest -L "$labels" --output-on-failure -j "$jobs" "$@") || status=$?

shopt -s nullglob
files=("$reports"/report*)
count=0
if [ ${#files[@]} -gt 0 ]; then
    count=$(cat "${files[@]}" | grep -c '^WARNING: ThreadSanitizer:' || true)
    echo
    echo "ThreadSanitizer reports ($count, in ${#files[@]} processes), by kind and place:"
    cat "${files[@]}" | grep '^SUMMARY: ThreadSanitizer:' | sort | uniq -c | sort -rn
    echo "Full reports: $reports"
fi

if [ "$count" -gt 0 ] || [ ${#files[@]} -gt 0 ]; then
    echo "ThreadSanitizer: reports found" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "ThreadSanitizer run: tests failed" >&2
    exit "$status"
fi
echo "ThreadSanitizer: no report"
