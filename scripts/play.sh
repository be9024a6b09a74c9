#!/usr/bin/env bash
# Builds the game and its companion server, starts the server on loopback (or reuses the one already running
# from this build tree) and the game in a window, pointed at it. Extra arguments go to the game, but:
#   --server URL   use that server for odds, statistics and time instead of starting one
#   --no-server    start none: the game plays offline
#   --help         this script's options, then the game's; nothing is started
# The server this script started stops when the game ends, or on Ctrl-C. The build tree is build/play, its
# own, so the README's install recipe (build/release) never rebuilds it.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=local url="" game_args=() help=0
while [ $# -gt 0 ]; do
  case "$1" in
    --help | -h) help=1; shift ;;
    --server) [ $# -ge 2 ] || { echo "play.sh: --server needs a URL" >&2; exit 2; }; mode=remote url=$2; shift 2 ;;
    --server=*) mode=remote url=${1#--server=}; shift ;;
    --no-server) mode=none; shift ;;
    *) game_args+=("$1"); shift ;;
  esac
done

bash scripts/deps.sh play
build=build/play
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREFIN_TESTS=OFF >/dev/null
targets=(mirefin)
[ "$mode" = local ] && [ "$help" = 0 ] && targets+=(mirefin-server)
cmake --build "$build" --target "${targets[@]}" -j"${MIREFIN_JOBS:-$(nproc)}"

# Help, and a command line the game refuses, are answered before any server starts.
if [ "$help" = 1 ]; then
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
  echo
  exec "$build/mirefin" --help
fi
if ! "$build/mirefin" "${game_args[@]}" --help >/dev/null 2>&1; then
  exec "$build/mirefin" "${game_args[@]}"  # says what is wrong with them, and exits 2
fi

state=$build/play-server
port_file=$state/ports
server_pid=""

# True when something answers the time service on 127.0.0.1:$1.
answers() {
  local reply
  reply=$(timeout 2 bash -c "exec 3<>/dev/tcp/127.0.0.1/$1 &&
    printf 'GET /PayServer/TimeServlet HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3 && head -c 12 <&3" \
    2>/dev/null) || return 1
  [[ $reply == "HTTP/1.1 200" ]]
}

game_port() { [ -f "$port_file" ] && awk '$1 == "game" { print $2 }' "$port_file"; }

stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}

if [ "$mode" = local ]; then
  port=$(game_port || true)
  if [ -n "$port" ] && answers "$port"; then
    url=http://127.0.0.1:$port
  else
    mkdir -p "$state"
    rm -f "$port_file"
    "$build/mirefin-server" --database "$state/server.db" --game-listen 127.0.0.1:0 \
      --operator-listen 127.0.0.1:0 --port-file "$port_file" 2>>"$state/server.log" &
    server_pid=$!
    trap stop_server EXIT
    trap 'stop_server; exit 130' INT TERM
    for _ in $(seq 50); do
      port=$(game_port || true)
      { [ -n "$port" ] || ! kill -0 "$server_pid" 2>/dev/null; } && break
      sleep 0.1
    done
    if [ -n "$port" ] && answers "$port"; then
      url=http://127.0.0.1:$port
    else
      echo "play.sh: the server did not start (see $state/server.log); the game plays offline" >&2
      stop_server
      mode=none
    fi
  fi
fi

server_args=()
if [ "$mode" != none ]; then
  server_args=(--odds-server "$url" --stats-server "$url" --time-server "$url")
fi
status=0
"$build/mirefin" "${server_args[@]}" "${game_args[@]}" || status=$?
exit "$status"
