#!/usr/bin/env bash
# Starts the account test server: a throwaway PostgreSQL 15 cluster and parse-server, both on 127.0.0.1,
# and writes what the tests need (address, application id) and what stop.sh needs (process ids, folder)
# to <state folder>/backend.env. Usage: start.sh <state folder>
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
state=${1:?usage: start.sh <state folder>}
pg_bin=${SONOPLATE_PG_BIN:-/usr/lib/postgresql/15/bin}
ready_seconds=${SONOPLATE_BACKEND_READY_SECONDS:-90}

fail() {
    echo "Account test server: $*" >&2
    exit 1
}

"$here/check-node.sh" || exit 1
[ -x "$pg_bin/initdb" ] && [ -x "$pg_bin/pg_ctl" ] ||
    fail "PostgreSQL 15 is missing ($pg_bin); run scripts/install-deps.sh test."
[ -f "$here/node_modules/parse-server/package.json" ] ||
    fail "parse-server is not installed in $here; run scripts/install-deps.sh test."

mkdir -p "$state"
state=$(cd "$state" && pwd)
# A server left by an earlier run with this state folder goes first.
[ -f "$state/backend.env" ] && "$here/stop.sh" "$state"

work=$(mktemp -d "${TMPDIR:-/tmp}/sonoplate-account-XXXXXX")
# PostgreSQL refuses to run as root: the cluster then belongs to the postgres user.
if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 || fail "running as root needs the postgres user (package postgresql-15)."
    chown postgres: "$work"
    as_owner=(runuser -u postgres --)
else
    as_owner=()
fi

free_port() {
    node -e "const s = require('net').createServer().listen(0, '127.0.0.1', () => { console.log(s.address().port); s.close(); });"
}

cleanup_on_failure() {
    [ -n "${node_pid:-}" ] && kill "$node_pid" 2>/dev/null || true
    [ -d "$work/data" ] && "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup_on_failure ERR

"${as_owner[@]}" "$pg_bin/initdb" -D "$work/data" -U postgres --auth=trust --no-sync -E UTF8 --locale=C \
    >"$work/initdb.log" 2>&1 || { cat "$work/initdb.log" >&2; cleanup_on_failure; fail "initdb failed."; }

pg_port=$(free_port)
"${as_owner[@]}" "$pg_bin/pg_ctl" -D "$work/data" -l "$work/postgres.log" -w -t 60 \
    -o "-h 127.0.0.1 -p $pg_port -k $work -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
    start >/dev/null || { cat "$work/postgres.log" >&2; cleanup_on_failure; fail "PostgreSQL did not start."; }
pg_pid=$(head -n 1 "$work/data/postmaster.pid")

random_text() {
    tr -dc 'A-Za-z0-9' </dev/urandom | head -c "$1" || true
}
app_id=$(random_text 13)
: >"$work/server.log"

SONOPLATE_BACKEND_APP_ID=$app_id \
    SONOPLATE_BACKEND_MASTER_KEY=$(random_text 40) \
    SONOPLATE_BACKEND_LOGS="$work/logs" \
    SONOPLATE_BACKEND_DATABASE="postgres://postgres@127.0.0.1:$pg_port/postgres" \
    bash -c 'cd "$1" && exec setsid node "$2"' - "$work" "$here/server.js" >"$work/server.log" 2>&1 </dev/null &
node_pid=$!

port=""
for _ in $(seq $((ready_seconds * 10))); do
    port=$(sed -n 's/^listening \([0-9]*\)$/\1/p' "$work/server.log")
    [ -n "$port" ] && break
    kill -0 "$node_pid" 2>/dev/null || break
    sleep 0.1
done

if [ -z "$port" ]; then
    cat "$work/server.log" >&2
    cleanup_on_failure
    fail "parse-server did not start within $ready_seconds s."
fi

cat >"$state/backend.env" <<END
SONOPLATE_ACCOUNT_SERVER_URL=http://127.0.0.1:$port/parse
SONOPLATE_ACCOUNT_APP_ID=$app_id
SONOPLATE_BACKEND_NODE_PID=$node_pid
SONOPLATE_BACKEND_POSTGRES_PID=$pg_pid
SONOPLATE_BACKEND_FOLDER=$work
END
echo "Account test server at http://127.0.0.1:$port/parse"
