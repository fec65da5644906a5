#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests, on a free port of 127.0.0.1 with its socket in its own folder.
#   pgcluster.sh start DIR   creates the cluster in DIR (when missing) and starts it; prints the port
#   pgcluster.sh stop DIR    stops it (fast)
#   pgcluster.sh restart DIR starts it again on the port it had
# The server runs as the user postgres when this runs as root (the server refuses to run as root).
# Logins: the superuser postgres and the login resv that may create databases, no passwords (trust).
set -euo pipefail
cmd=${1:?start, stop or restart}
dir=$(realpath -m "${2:?cluster folder}")
# The server's user may not be able to enter the caller's folder (root's home, say): its tools would
# complain that they cannot change into it. Work from a folder everyone can enter.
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

case "$cmd" in
start)
  mkdir -p "$dir/socket"
  [ "$(id -u)" -ne 0 ] || chown -R postgres: "$dir"
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    server "$bin/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
  fi
  for port in $(shuf -i 20000-60000 -n 20); do
    if start_on "$port" 2>>"$dir/start.log"; then
      echo "$port" >"$dir/port"
      server "$bin/psql" -h "$dir/socket" -p "$port" -U postgres -d postgres -q -v ON_ERROR_STOP=1 \
        -c "do \$\$ begin if not exists (select from pg_roles where rolname='resv') then
              create role resv login createdb; end if; end \$\$" >/dev/null
      echo "$port"
      exit 0
    fi
  done
  echo "no free port for PostgreSQL; see $dir/start.log and $dir/server.log" >&2
  exit 1
  ;;
stop)
  [ -f "$dir/data/postmaster.pid" ] || exit 0
  server "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
  ;;
restart)
  start_on "$(cat "$dir/port")"
  ;;
*)
  echo "unknown command $cmd" >&2
  exit 2
  ;;
esac
