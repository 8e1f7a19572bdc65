#!/usr/bin/env bash
# Stops the account test server that start.sh wrote to <state folder>/backend.env, by process id, and
# removes its throwaway folder. Usage: stop.sh <state folder>
set -uo pipefail

state=${1:?usage: stop.sh <state folder>}
file="$state/backend.env"
[ -f "$file" ] || exit 0

value() {
    sed -n "s/^$1=//p" "$file"
}

node_pid=$(value SONOPLATE_BACKEND_NODE_PID)
pg_pid=$(value SONOPLATE_BACKEND_POSTGRES_PID)
work=$(value SONOPLATE_BACKEND_FOLDER)

# Waits up to five seconds for a process to end, then kills it.
stop_process() {
    local pid=$1 signal=$2
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
    kill "-$signal" "$pid" 2>/dev/null
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
}

stop_process "$node_pid" TERM
# SIGQUIT: PostgreSQL's immediate shutdown; the cluster is thrown away anyway.
stop_process "$pg_pid" QUIT

case "$work" in
    "${TMPDIR:-/tmp}"/sonoplate-account-*) rm -rf "$work" ;;
esac
rm -f "$file"
