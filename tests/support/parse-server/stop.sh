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

alive() {
    [ -n "$1" ] && kill -0 "$1" 2>/dev/null
}

# A process id from an old file may belong to another program by now: only ours are signalled.
runs() {
    [ -r "/proc/$1/cmdline" ] && tr '\0' ' ' <"/proc/$1/cmdline" | grep -q -- "$2"
}
runs "$node_pid" "server.js" || node_pid=""
runs "$pg_pid" "$work/data" || pg_pid=""

# Both are told at once, waited for up to five seconds, then killed. SIGQUIT is PostgreSQL's immediate
# shutdown: the cluster is thrown away anyway.
alive "$node_pid" && kill -TERM "$node_pid" 2>/dev/null
alive "$pg_pid" && kill -QUIT "$pg_pid" 2>/dev/null
for _ in $(seq 50); do
    alive "$node_pid" || alive "$pg_pid" || break
    sleep 0.1
done
alive "$node_pid" && kill -KILL "$node_pid" 2>/dev/null
alive "$pg_pid" && kill -KILL "$pg_pid" 2>/dev/null

case "$work" in
    "${TMPDIR:-/tmp}"/sonoplate-account-*) rm -rf "$work" ;;
esac
rm -f "$file"
