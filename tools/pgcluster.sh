#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests, on a free port of 127.0.0.1 with its socket in its own folder.
#   pgcluster.sh start DIR   creates the cluster in DIR (when missing) and starts it; prints the port
#   pgcluster.sh stop DIR    stops it (fast)
#   pgcluster.sh restart DIR starts it again on the port it had
# A replicated pair, each cluster in a folder of its own, all on 127.0.0.1:
#   pgcluster.sh primary DIR           as start, a primary whose commits wait for a standby (synchronous)
#   pgcluster.sh standby DIR FROM      a streaming standby of the running cluster in FROM, copied by
#                                      pg_basebackup -R into DIR (emptied first), started and streaming
#                                      synchronously before this returns; prints its port (the
#                                      port DIR had before, when it is still free)
#   pgcluster.sh kill DIR              stops it at once, as a lost machine would (immediate)
#   pgcluster.sh promote DIR           makes a standby the primary and waits until it takes writes
#   pgcluster.sh role DIR              prints primary or standby
# The server runs as the user postgres when this runs as root (the server refuses to run as root).
# Logins: the superuser postgres and the login resv that may create databases, no passwords (trust).
set -euo pipefail
cmd=${1:?start, stop or restart}
dir=$(realpath -m "${2:?cluster folder}")
# The server's user may not be able to enter the caller's folder (root's home, say): its tools would
# complain that they cannot change into it. Work from a folder everyone can enter.
self=$(realpath "$0")
cd /

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1 || true)
[ -n "$bin" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
as_server=()
if [ "$(id -u)" -eq 0 ]; then
  as_server=(runuser -u postgres --)
fi

server() { "${as_server[@]}" "$@"; }

start_on() {
  local port=$1
  server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
    -o "-p $port -k $dir/socket -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=100" \
    start >/dev/null
}

sql() { # sql PORT STATEMENT: one value from the cluster on that port
  server "$bin/psql" -h 127.0.0.1 -p "$1" -U postgres -d postgres -XAtq -v ON_ERROR_STOP=1 -c "$2"
}

# The first free port of a few random ones that the cluster in $dir starts on; its port file keeps it.
start_free() {
  for port in $(shuf -i 20000-60000 -n 20); do
    if start_on "$port" 2>>"$dir/start.log"; then
      echo "$port" >"$dir/port"
      return 0
    fi
  done
  echo "no free port for PostgreSQL; see $dir/start.log and $dir/server.log" >&2
  return 1
}

# Waits up to 30 s until STATEMENT on PORT answers t.
wait_for() {
  for _ in $(seq 300); do
    [ "$(sql "$1" "$2" 2>/dev/null || true)" = t ] && return 0
    sleep 0.1
  done
  echo "the cluster on port $1 did not answer t to: $2" >&2
  return 1
}

case "$cmd" in
start)
  mkdir -p "$dir/socket"
  [ "$(id -u)" -ne 0 ] || chown -R postgres: "$dir"
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    server "$bin/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
  fi
  start_free || exit 1
  port=$(cat "$dir/port")
  server "$bin/psql" -h "$dir/socket" -p "$port" -U postgres -d postgres -q -v ON_ERROR_STOP=1 \
    -c "do \$\$ begin if not exists (select from pg_roles where rolname='resv') then
          create role resv login createdb; end if; end \$\$" >/dev/null
  echo "$port"
  ;;
stop)
  [ -f "$dir/data/postmaster.pid" ] || exit 0
  server "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
  ;;
restart)
  start_on "$(cat "$dir/port")"
  ;;
primary)
  bash "$self" start "$dir" >/dev/null
  port=$(cat "$dir/port")
  # Any standby counts: a commit returns once one standby has it on disk. The setting travels with the
  # copy a standby is made from, so a promoted standby waits for its own standby in turn.
  sql "$port" "alter system set synchronous_standby_names = '*'" >/dev/null
  sql "$port" "alter system set wal_keep_size = '256MB'" >/dev/null
  sql "$port" "select pg_reload_conf()" >/dev/null
  echo "$port"
  ;;
standby)
  from=$(realpath -m "${3:?folder of the cluster to copy}")
  from_port=$(cat "$from/port")
  # A cluster rebuilt as the standby keeps its port: the stations' settings name both servers.
  old_port=$(cat "$dir/port" 2>/dev/null || true)
  [ ! -f "$dir/data/postmaster.pid" ] || bash "$self" kill "$dir"
  rm -rf "$dir"
  mkdir -p "$dir/socket"
  [ "$(id -u)" -ne 0 ] || chown -R postgres: "$dir"
  name="standby_$(basename "$dir" | tr -c 'A-Za-z0-9_\n' _)"
  server "$bin/pg_basebackup" -h 127.0.0.1 -p "$from_port" -U postgres -D "$dir/data" -R -X stream \
    -c fast -d "application_name=$name" >"$dir/basebackup.log" 2>&1 ||
    { cat "$dir/basebackup.log" >&2; exit 1; }
  if [ -n "$old_port" ] && start_on "$old_port" 2>>"$dir/start.log"; then
    echo "$old_port" >"$dir/port"
  else
    start_free
  fi
  port=$(cat "$dir/port")
  wait_for "$from_port" "select exists (select from pg_stat_replication where application_name='$name' and state='streaming' and sync_state in ('sync','quorum'))"
  echo "$port"
  ;;
kill)
  [ -f "$dir/data/postmaster.pid" ] || exit 0
  server "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null
  ;;
promote)
  server "$bin/pg_ctl" -D "$dir/data" -w -t 30 promote >/dev/null
  wait_for "$(cat "$dir/port")" "select not pg_is_in_recovery()"
  ;;
role)
  if [ "$(sql "$(cat "$dir/port")" "select pg_is_in_recovery()")" = t ]; then echo standby; else echo primary; fi
  ;;
*)
  echo "unknown command $cmd" >&2
  exit 2
  ;;
esac
