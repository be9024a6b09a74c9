#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for the server's tests, from Debian's postgresql package.
#   pg.sh start DIR   initdb in DIR, start on a free loopback port, write DIR/conninfo
#   pg.sh stop DIR    stop it (whatever state it is in) and remove DIR
#   pg.sh halt DIR    stop it, keeping its data;  pg.sh resume DIR: start it again on the port it had
# The server refuses to run as root, so as root the cluster belongs to an unprivileged system user.
set -euo pipefail
cmd=${1:-} dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop|halt|resume DIR" >&2; exit 2; }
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
  halt) "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 30 stop >/dev/null ;;
  resume)
    port=$(sed -n 's/.*port=\([0-9]*\).*/\1/p' "$dir/conninfo")
    "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w -t 30 \
      -o "-p $port -c listen_addresses=127.0.0.1 -c unix_socket_directories='' -c fsync=off -c max_connections=200" \
      start >/dev/null
    ;;
  start)
    stop
    mkdir -p "$dir"
    if [ ${#as[@]} -gt 0 ]; then
      chown "$user" "$dir"
      "${as[@]}" test -w "$dir" || { echo "pg.sh: $user cannot write $dir: a directory above it is closed to others" >&2; exit 1; }
    fi
    trap 'status=$?; [ $status -eq 0 ] || { cat "$dir/log" >&2 2>/dev/null; stop; }' EXIT
    "${as[@]}" "$bin/initdb" -D "$dir/data" -A trust -U mirefin -E UTF8 --locale=C --no-sync >/dev/null
    # A free loopback port: one nothing answers on; another try if the cluster lost it to someone meanwhile.
    started=""
    for _ in 1 2 3 4 5; do
      port=$((20000 + RANDOM % 40000))
      (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && continue
      if "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w -t 30 \
        -o "-p $port -c listen_addresses=127.0.0.1 -c unix_socket_directories='' -c fsync=off -c max_connections=200" \
        start >/dev/null; then
        started=1
        break
      fi
    done
    [ -n "$started" ] || { echo "pg.sh: PostgreSQL did not start" >&2; exit 1; }
    echo "host=127.0.0.1 port=$port user=mirefin dbname=postgres" >"$dir/conninfo"
    ;;
  *) echo "usage: $0 start|stop|halt|resume DIR" >&2; exit 2 ;;
esac
