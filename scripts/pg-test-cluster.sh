#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests.
#   pg-test-cluster.sh start STATE [--durable]
#                                    makes a cluster in a temporary folder, listening on 127.0.0.1 on a free
#                                    port, and writes its superuser URL to STATE/url (mode 600); --durable
#                                    keeps the server's own syncing (benchmarks), tests run without it
#   pg-test-cluster.sh stop STATE    stops it and removes its folder
# The server refuses to run as root: as root, the cluster belongs to the unprivileged user `postgres`.
set -euo pipefail

command=${1:?start or stop}
state=${2:?state folder}
durable=${3:-}

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "PostgreSQL server programs not found (/usr/lib/postgresql/*/bin): run scripts/install-deps.sh" >&2
    exit 1
fi

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

stop() {
    [ -f "$state/data-dir" ] || return 0
    local data
    data=$(cat "$state/data-dir")
    if [ -d "$data/pgdata" ]; then
        as_owner "$bin/pg_ctl" -D "$data/pgdata" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$data"
    rm -f "$state/data-dir" "$state/url"
}

case "$command" in
start)
    mkdir -p "$state"
    stop # a cluster a killed run left behind
    data=$(mktemp -d /tmp/payslip-pg.XXXXXX)
    echo "$data" >"$state/data-dir"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$data"
    password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    printf '%s\n' "$password" >"$data/pwfile"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$data/pwfile"
    chmod 600 "$data/pwfile"
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    if ! as_owner "$bin/initdb" -D "$data/pgdata" -U payslip_test --pwfile="$data/pwfile" \
        --auth-host=scram-sha-256 --auth-local=trust -E UTF8 --locale=C.UTF-8 >"$data/initdb.log" 2>&1; then
        cat "$data/initdb.log" >&2
        echo "initdb failed" >&2
        exit 1
    fi
    rm -f "$data/pwfile"
    # Speed over durability for tests: the cluster lives as long as one test run.
    settings="-c listen_addresses=127.0.0.1 -p $port -k $data -c max_connections=300"
    [ "$durable" = "--durable" ] || settings="$settings -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    if ! as_owner "$bin/pg_ctl" -D "$data/pgdata" -l "$data/server.log" -w -t 60 -o "$settings" start >/dev/null; then
        cat "$data/server.log" >&2 || true
        echo "the test server did not start" >&2
        exit 1
    fi
    umask 077
    echo "postgresql://payslip_test:$password@127.0.0.1:$port/postgres" >"$state/url"
    echo "PostgreSQL test server on 127.0.0.1:$port ($data)"
    ;;
stop)
    stop
    ;;
*)
    echo "usage: $0 start|stop STATE" >&2
    exit 2
    ;;
esac
