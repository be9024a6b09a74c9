#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for the server's tests, from Debian's postgresql package.
#   pg.sh start DIR   initdb in DIR, start on a free loopback port, write DIR/conninfo
#   pg.sh stop DIR    stop it (whatever state it is in) and remove DIR
# The server refuses to run as root, so as root the cluster belongs to an unprivileged system user.
set -euo pipefail
cmd=${1:-} dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
bin=/usr/lib/postgresql/15/bin
[ -x "$bin/initdb" ] || { echo "PostgreSQL 15 is not installed ($bin/initdb): scripts/deps.sh test installs it" >&2; exit 1; }

as=()
if [ "$(id -u)" -eq 0 ]; then
  user=${MIREFIN_PG_USER:-postgres}
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
  as=(runuser -u "$user" --)
fi

stop() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "$cmd" in
  stop) stop ;;
  start)
    stop
    mkdir -p "$dir"
    [ ${#as[@]} -eq 0 ] || chown "$user" "$dir"
    trap 'status=$?; [ $status -eq 0 ] || { cat "$dir/log" >&2 2>/dev/null; stop; }' EXIT
    "${as[@]}" "$bin/initdb" -D "$dir/data" -A trust -U mirefin -E UTF8 --locale=C --no-sync >/dev/null
    # A free port: the kernel picks one for a moment, the cluster takes it at once.
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w -t 30 \
      -o "-p $port -c listen_addresses=127.0.0.1 -c unix_socket_directories='' -c fsync=off -c max_connections=200" \
      start >/dev/null
    echo "host=127.0.0.1 port=$port user=mirefin dbname=postgres" >"$dir/conninfo"
    ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
