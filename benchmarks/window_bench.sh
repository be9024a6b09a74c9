#!/usr/bin/env bash
# The windowed sprite field, side by side in one run under one Xvfb with Mesa's software GL: the engine
# (engine-demo and the game's --demo-sprites, each on SDL's renderer and on its default one) against
# SFML drawing one sf::Sprite per copy, SFML drawing one vertex array a frame, and raw SDL. The
# contenders take turns within each repetition, the order turning by one each time, so that a slow
# spell of the machine falls on all of them alike. Prints the median frames per second of each, and
# the engine's frame time over each peer's.
#
#   benchmarks/window_bench.sh [-r REPS] [-f FRAMES] [-s "1000 10000"] [-j THREADS] BUILD_DIR
#
# BUILD_DIR is a Release build with the benchmarks (sfml_sprites needs libsfml-dev when configured);
# a contender whose binary is missing is left out with a note. -j sets llvmpipe's rasteriser threads
# (LP_NUM_THREADS; 0 rasterises on the drawing thread): on a machine others are using, -j 0 gives
# steadier numbers than Mesa's default of one thread a core.
set -euo pipefail

usage() {
  echo "usage: $0 [-r REPS] [-f FRAMES] [-s \"N ...\"] [-j THREADS] BUILD_DIR" >&2
  exit 2
}
reps=5
frames=600
sizes="1000 10000"
threads=""
while getopts "r:f:s:j:h" opt; do
  case "$opt" in
    r) reps=$OPTARG ;;
    f) frames=$OPTARG ;;
    s) sizes=$OPTARG ;;
    j) threads=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 1 ] || usage
build=$(cd "$1" && pwd)
window=800x600

# name | binary | environment | arguments before the shared ones. The engine's environment prefix is
# per program: ENGINE_DEMO_ for engine-demo, MIREFIN_ for the game.
contenders=(
  "engine-sdl|$build/engine-demo|ENGINE_DEMO_RENDERER=sdl|"
  "engine-default|$build/engine-demo||"
  "game-sdl|$build/mirefin|MIREFIN_RENDERER=sdl|"
  "game-default|$build/mirefin||"
  "sfml-sprite|$build/benchmarks/sfml_sprites||"
  "sfml-varray|$build/benchmarks/sfml_sprites||--vertex-array"
  "sdl-raw|$build/benchmarks/sdl_sprites||"
)
peers=(sfml-varray sfml-sprite sdl-raw)

present=()
for c in "${contenders[@]}"; do
  IFS='|' read -r name bin _ _ <<<"$c"
  if [ -x "$bin" ]; then present+=("$c"); else echo "note: $name left out: no $bin" >&2; fi
done
[ ${#present[@]} -gt 0 ] || { echo "no contender is built in $build" >&2; exit 1; }

work=$(mktemp -d)
cleanup() {
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=benchmarks/xvfb_display.sh
. "$(dirname "$0")/xvfb_display.sh"
start_software_display "$work"
unset ENGINE_DEMO_RENDERER MIREFIN_RENDERER
if [ -n "$threads" ]; then export LP_NUM_THREADS=$threads; fi
load_before=$(cut -d' ' -f1 /proc/loadavg)

# One run; its frames per second on stdout, or nothing when it failed.
run_one() {
  local name=$1 bin=$2 envs=$3 extra=$4 n=$5 rep=$6 log
  log="$work/$name-$n-$rep.log"
  local args=(--frames "$frames" --window "$window")
  case "$name" in
    game-*) args+=(--demo-sprites "$n" --data-dir "$work/data-$name-$n-$rep") ;;  # a fresh folder: no settings of yours
    *) args+=(--sprites "$n") ;;
  esac
  # shellcheck disable=SC2086  # envs and extra are single words or empty
  if env $envs "$bin" $extra "${args[@]}" >"$log" 2>&1; then
    sed -n 's/.*frames, \([0-9.]*\) frames per second.*/\1/p' "$log" | tail -n 1
  fi
}

declare -A results  # "name n" -> frames per second of each repetition, space-separated
count=${#present[@]}
for rep in $(seq "$reps"); do
  for n in $sizes; do
    for k in $(seq 0 $((count - 1))); do
      IFS='|' read -r name bin envs extra <<<"${present[$(((k + rep) % count))]}"
      fps=$(run_one "$name" "$bin" "$envs" "$extra" "$n" "$rep")
      if [ -z "$fps" ]; then
        echo "note: $name, $n sprites, repetition $rep failed; its last lines:" >&2
        tail -n 3 "$work/$name-$n-$rep.log" >&2 || true
        continue
      fi
      results["$name $n"]+="$fps "
      printf 'rep %d/%d  %-14s %6d sprites  %8.1f fps\n' "$rep" "$reps" "$name" "$n" "$fps" >&2
    done
  done
done

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{v[NR] = $1} END {if (NR == 0) print ""; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

echo
gl=""
command -v glxinfo >/dev/null && gl=$(glxinfo -B 2>/dev/null | sed -n 's/.*renderer string: //p' || true)
lp_threads="Mesa's default"
if [ -n "$threads" ]; then lp_threads=$threads; fi
echo "sprite field, $window window, $frames frames a run, median of $reps runs; Xvfb${gl:+, $gl}," \
  "llvmpipe threads: $lp_threads; load average $load_before before, $(cut -d' ' -f1 /proc/loadavg) after"
header=$(printf '%-14s %7s %10s' contender sprites "median fps")
for p in "${peers[@]}"; do header+=$(printf ' %15s' "time/$p"); done
echo "$header"
for n in $sizes; do
  declare -A med=()
  for c in "${present[@]}"; do
    IFS='|' read -r name _ _ _ <<<"$c"
    med[$name]=$(echo "${results["$name $n"]:-}" | median)
  done
  for c in "${present[@]}"; do
    IFS='|' read -r name _ _ _ <<<"$c"
    line=$(printf '%-14s %7d %10s' "$name" "$n" "${med[$name]:-failed}")
    # A frame's time over a peer's is the peer's frames per second over this one's.
    for p in "${peers[@]}"; do
      if [ -n "${med[$name]}" ] && [ -n "${med[$p]:-}" ]; then
        line+=$(awk -v a="${med[$name]}" -v b="${med[$p]}" 'BEGIN {printf " %15.2f", b / a}')
      else
        line+=$(printf ' %15s' -)
      fi
    done
    echo "$line"
  done
  unset med
done
