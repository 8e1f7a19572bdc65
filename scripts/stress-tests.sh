#!/usr/bin/env bash
# Finds the tests that depend on the machine's speed: builds as test.sh does, then runs the test
# command's ctest N times (default 3) with twice as many jobs as there are cores while one busy process
# per core runs beside it, and prints every test that failed in any run with its output. Not part of
# test.sh. Usage: scripts/stress-tests.sh [N] [ctest arguments], for example
# `scripts/stress-tests.sh 5 -L device`. Exits 1 when a test failed in any run.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=3
if [[ $# -gt 0 && $1 =~ ^[0-9]+$ ]]; then
    runs=$1
    shift
fi

scripts/build-tests.sh

cores=$(nproc)
logs="$PWD/build/test/stress"
rm -rf "$logs"
mkdir -p "$logs"

# The busy processes are this script's children, ended by their ids however the script ends.
busy=()
endBusy()
{
    if [ ${#busy[@]} -gt 0 ]; then
        kill "${busy[@]}" 2>/dev/null || true
        wait "${busy[@]}" 2>/dev/null || true
    fi
    busy=()
}
trap endBusy EXIT
trap 'endBusy; exit 130' INT
trap 'endBusy; exit 143' TERM

for _ in $(seq "$cores"); do
    bash -c 'while :; do :; done' &
    busy+=($!)
done

failedRuns=0
for run in $(seq "$runs"); do
    start=$SECONDS
    status=0
    (cd build/test && env -u DISPLAY ctest --output-on-failure -j $((2 * cores)) "$@") >"$logs/run-$run.log" 2>&1 || status=$?
    # ctest names the failed tests of its last run in this file, one "number:name" a line.
    failed="build/test/Testing/Temporary/LastTestsFailed.log"
    if [ "$status" -ne 0 ] && [ -f "$failed" ]; then
        cp "$failed" "$logs/failed-$run.log"
    else
        : >"$logs/failed-$run.log"
    fi
    summary=$(grep -E '^[0-9]+% tests passed' "$logs/run-$run.log" | tail -n 1 || true)
    echo "run $run of $runs: $((SECONDS - start)) s, ${summary:-ctest ended with status $status}"
    [ "$status" -eq 0 ] || failedRuns=$((failedRuns + 1))
done

endBusy

if [ "$failedRuns" -eq 0 ]; then
    echo "every test passed in all $runs runs"
    exit 0
fi

# Each failed test with its output: from its result line up to the next test's line (ctest prints a
# test's whole output at once, under its result line).
for run in $(seq "$runs"); do
    while IFS=: read -r _ name; do
        [ -n "$name" ] || continue
        echo
        echo "=== run $run: $name"
        awk -v name="$name" '
            /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { printing = (index ($0, " " name " ") > 0) }
            /^ *Start +[0-9]+: / { if (printing) next }
            /^[0-9]+% tests passed/ { printing = 0 }
            printing { print }' "$logs/run-$run.log"
    done <"$logs/failed-$run.log"
done
echo
echo "Runs with a failure: $failedRuns of $runs (logs in $logs)"
exit 1
