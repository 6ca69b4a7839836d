#!/usr/bin/env bash
# A throwaway PostgreSQL cluster on loopback for the database tests.
#
#   pg-cluster.sh start STATE_DIR   initdb into a new temporary folder, start the server on a free
#                                   port of 127.0.0.1 and write STATE_DIR/env (mode 0600):
#                                   RT_PG_HOST, RT_PG_PORT, RT_PG_USER, RT_PG_PASSWORD, RT_PG_DATADIR
#   pg-cluster.sh stop STATE_DIR    stop that server and remove its folder and STATE_DIR/env
#   pg-cluster.sh restart STATE_DIR kill that server at once (as a crash would) and start it again
#                                   on the same port and folder (the load test's --restart)
#   pg-cluster.sh down STATE_DIR    shut that server down (its sessions end, as when an administrator
#                                   stops it) and keep its folder, so that "up" can start it again
#   pg-cluster.sh up STATE_DIR      start it again on the same port and folder
#   pg-cluster.sh run COMMAND...    start, run COMMAND with the RT_PG_* settings exported (and
#                                   RT_PG_ENV naming the env file), stop
#
# The server listens on loopback only, its socket lives in its private folder, and every login
# needs the password generated here (scram-sha-256), which only the env file holds. When run as
# root the cluster runs as the postgres user. Without the server binaries "start" says so and
# writes no env file, and the tests then run on SQLite alone.
set -euo pipefail

PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# Starts the server of the cluster in folder $1 on port $2, waiting at most $3 seconds.
start_server() {
  as_owner "$PG_BIN/pg_ctl" -D "$1/data" -l "$1/server.log" -w -t "$3" \
    -o "-c listen_addresses=127.0.0.1 -p $2 -c unix_socket_directories=$1 -c fsync=off" \
    start >/dev/null 2>&1
}

start() {
  local state=$1
  mkdir -p "$state"
  # A run that was cut short left its server behind: stop that one first.
  stop "$state" >/dev/null 2>&1 || rm -f "$state/env"
  if [ ! -x "$PG_BIN/initdb" ] || [ ! -x "$PG_BIN/pg_ctl" ]; then
    echo "pg-cluster: no PostgreSQL server binaries in $PG_BIN; database tests run on SQLite only"
    return 0
  fi
  local root
  root=$(mktemp -d /tmp/rt-pg.XXXXXX)
  chmod 700 "$root"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$root"
  local password
  password=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)
  (umask 077 && printf '%s\n' "$password" >"$root/pwfile")
  [ "$(id -u)" -eq 0 ] && chown postgres: "$root/pwfile"
  if ! as_owner "$PG_BIN/initdb" -D "$root/data" -U postgres --pwfile="$root/pwfile" \
      -A scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$root/initdb.log" 2>&1; then
    cat "$root/initdb.log" >&2
    rm -rf "$root"
    return 1
  fi
  rm -f "$root/pwfile"
  local port started=0
  for _ in $(seq 1 20); do
    port=$((20000 + RANDOM % 40000))
    if command -v ss >/dev/null && ss -ltn "sport = :$port" | grep -q LISTEN; then
      continue
    fi
    if start_server "$root" "$port" 30; then
      started=1
      break
    fi
  done
  if [ $started -ne 1 ]; then
    echo "pg-cluster: the server did not start" >&2
    tail -n 20 "$root/server.log" >&2 || true
    rm -rf "$root"
    return 1
  fi
  (
    umask 077
    cat >"$state/env" <<ENV
RT_PG_HOST=127.0.0.1
RT_PG_PORT=$port
RT_PG_USER=postgres
RT_PG_PASSWORD=$password
RT_PG_DATADIR=$root/data
ENV
  )
  echo "pg-cluster: PostgreSQL on 127.0.0.1:$port (settings in $state/env)"
}

stop() {
  local state=$1
  [ -f "$state/env" ] || return 0
  local datadir
  datadir=$(sed -n 's/^RT_PG_DATADIR=//p' "$state/env")
  rm -f "$state/env"
  case "$datadir" in
    /tmp/rt-pg.*/data) ;;
    *) echo "pg-cluster: unexpected data folder '$datadir'" >&2; return 1 ;;
  esac
  as_owner "$PG_BIN/pg_ctl" -D "$datadir" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$(dirname "$datadir")"
  echo "pg-cluster: stopped"
}

# The data folder of the server in state folder $1, checked to be one this script made.
datadir_of() {
  [ -f "$1/env" ] || { echo "pg-cluster: no server in $1" >&2; return 1; }
  local datadir
  datadir=$(sed -n 's/^RT_PG_DATADIR=//p' "$1/env")
  case "$datadir" in
    /tmp/rt-pg.*/data) echo "$datadir" ;;
    *) echo "pg-cluster: unexpected data folder '$datadir'" >&2; return 1 ;;
  esac
}

down() {
  local datadir
  datadir=$(datadir_of "$1")
  as_owner "$PG_BIN/pg_ctl" -D "$datadir" -m fast -w -t 60 stop >/dev/null
}

up() {
  local datadir port
  datadir=$(datadir_of "$1")
  port=$(sed -n 's/^RT_PG_PORT=//p' "$1/env")
  if ! start_server "$(dirname "$datadir")" "$port" 60; then
    echo "pg-cluster: the server did not start again" >&2
    tail -n 20 "$(dirname "$datadir")/server.log" >&2 || true
    return 1
  fi
}

restart() {
  local datadir
  datadir=$(datadir_of "$1")
  # "restart" starts the server with the options of its last start (postmaster.opts).
  as_owner "$PG_BIN/pg_ctl" -D "$datadir" -l "$(dirname "$datadir")/server.log" -m immediate -w -t 60 \
    restart >/dev/null
}

case "${1:-}" in
  restart) restart "${2:?state folder}" ;;
  down) down "${2:?state folder}" ;;
  up) up "${2:?state folder}" ;;
  start) start "${2:?state folder}" ;;
  stop) stop "${2:?state folder}" ;;
  run)
    shift
    state=$(mktemp -d)
    trap 'stop "$state"; rm -rf "$state"' EXIT
    start "$state"
    if [ -f "$state/env" ]; then
      set -a
      # shellcheck disable=SC1091
      . "$state/env"
      set +a
      export RT_PG_ENV="$state/env"
    fi
    "$@"
    ;;
  *)
    echo "usage: $0 start STATE_DIR | stop STATE_DIR | restart STATE_DIR | down STATE_DIR | up STATE_DIR |" \
      "run COMMAND..." >&2
    exit 2
    ;;
esac
