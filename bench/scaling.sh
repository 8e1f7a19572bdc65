#!/usr/bin/env bash
# One table of how the library, storage, validation and content-transfer benchmarks grow with the
# library: each runs at every size in a Release build of its own (build/release unless given), one
# process per size, with repeated runs; the table holds the median of the runs, in milliseconds (the
# library getters: the median of their 95th percentiles, "p95"). The machine's load average is printed
# before and after, since other work on it moves every figure.
#
#   bench/scaling.sh [--sizes=1000,10000,30000,100000] [--repetitions=3] [--filter=REGEX] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."

sizes=1000,10000,30000,100000
repetitions=3
filter=.
build=build/release

for argument in "$@"; do
    case "$argument" in
        --sizes=*) sizes=${argument#--sizes=} ;;
        --repetitions=*) repetitions=${argument#--repetitions=} ;;
        --filter=*) filter=${argument#--filter=} ;;
        -*) echo "scaling.sh: unknown option $argument" >&2; exit 2 ;;
        *) build=$argument ;;
    esac
done

programs=(library_navigation library_queries storage_startup validator content_transfer)

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release -DSONOPLATE_BUILD_TESTS=OFF -DSONOPLATE_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" -j "${SONOPLATE_JOBS:-4}" --target "${programs[@]}" >/dev/null

results=$(mktemp)
trap 'rm -f "$results"' EXIT

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

for program in "${programs[@]}"; do
    for size in ${sizes//,/ }; do
        echo "running $program at $size presets" >&2
        echo "program $program" >>"$results"
        # A benchmark that cannot measure (its set-up failed) says so in the table, not by ending the run.
        "$build/bench/$program" --sizes="$size" --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
            --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null >>"$results" \
            || echo "$program at $size presets ended with status $?" >&2
    done
done

echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

# The JSON reporter writes one key a line; a run's keys lie between its "name" and its closing brace.
awk -v sizes="$sizes" '
    function text(line) { sub(/^[^:]*: */, "", line); sub(/,$/, "", line); gsub(/"/, "", line); return line }
    function finish() {
        if (name == "" || match(name, /\/presets:[0-9]+/) == 0) { name = ""; return }
        size = substr(name, RSTART + 9, RLENGTH - 9)
        row = substr(name, 1, RSTART - 1) substr(name, RSTART + RLENGTH)
        gsub(/\/(iterations:[0-9]+|real_time|manual_time)/, "", row)
        row = program ": " row
        # A single run (one repetition) has no aggregates: its own figure stands until a median comes.
        if (aggregate != "" && aggregate != "median") { name = ""; return }
        if (failed) value = "failed"
        else if (p95 != "") value = sprintf("%.3f p95", p95)
        else value = sprintf("%.3f", real) (unit == "ms" ? "" : " " unit)
        if (!(row in seen)) { seen[row] = 1; order[++rows] = row }
        if (!((row, size) in cell) || aggregate == "median" && cell[row, size] != "failed") cell[row, size] = value
        name = ""
    }
    /^program / { program = $2; next }
    /^ *"name": / { finish(); name = text($0); sub(/_(mean|median|stddev|cv)$/, "", name); aggregate = ""; p95 = ""; real = ""; unit = ""; failed = 0; next }
    /^ *"aggregate_name": / { aggregate = text($0); next }
    /^ *"real_time": / { real = text($0); next }
    /^ *"time_unit": / { unit = text($0); next }
    /^ *"p95_ms": / { p95 = text($0); next }
    /^ *"error_occurred": true/ { failed = 1; next }
    /^ *}/ { finish(); next }
    END {
        count = split(sizes, column, ",")
        width = 20
        for (r = 1; r <= rows; ++r) if (length(order[r]) > width) width = length(order[r])
        printf "%-" width "s", "median ms at presets"
        for (s = 1; s <= count; ++s) printf " | %14s", column[s]
        printf "\n"
        for (r = 1; r <= rows; ++r) {
            printf "%-" width "s", order[r]
            for (s = 1; s <= count; ++s) printf " | %14s", ((order[r], column[s]) in cell) ? cell[order[r], column[s]] : "-"
            printf "\n"
        }
    }' "$results"
