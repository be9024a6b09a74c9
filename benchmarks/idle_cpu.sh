#!/usr/bin/env bash
# The game's processor time while it waits on a screen with nobody touching it, one build against
# another under one Xvfb: the title screen, and the machine reached as a first-time player reaches it
# (Start, then the pat mode in the control-mode chooser) by clicks in the window. Each run is a fresh
# process on a fresh data folder; the two builds take turns, three times over. Prints the median CPU
# (user + system, all threads, as a share of one core) and peak resident memory of each, and new/old.
#
#   benchmarks/idle_cpu.sh [--shots DIR] OLD_BINARY NEW_BINARY [SECONDS]
#
# SECONDS (default 20) is the span measured on each screen, after a settling second. --shots writes one
# picture of each screen from each build into DIR, to show that the clicks reached it.
set -euo pipefail

usage() {
  echo "usage: $0 [--shots DIR] OLD_BINARY NEW_BINARY [SECONDS]" >&2
  exit 2
}
shots=""
positional=()
while [ $# -gt 0 ]; do
  case "$1" in
    --shots) [ $# -ge 2 ] || usage; shots=$2; shift 2 ;;
    -h | --help) usage ;;
    *) positional+=("$1"); shift ;;
  esac
done
case ${#positional[@]} in 2 | 3) ;; *) usage ;; esac
old=${positional[0]} new=${positional[1]} seconds=${positional[2]:-20}
for b in "$old" "$new"; do [ -x "$b" ] || { echo "not a program: $b" >&2; exit 1; }; done
command -v xdotool >/dev/null || { echo "xdotool is needed (scripts/deps.sh bench)" >&2; exit 1; }
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  command -v import >/dev/null || { echo "--shots needs ImageMagick's import (scripts/deps.sh bench)" >&2; exit 1; }
fi
reps=3
settle=1
ticks=$(getconf CLK_TCK)
# The game's window: twice its 320 x 480 design, whose points count from the bottom-left.
width=640 height=960
scale=$((width / 320))

work=$(mktemp -d)
game_pid=""
end_game() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; wait "$game_pid" 2>/dev/null || true; fi
  game_pid=""
}
cleanup() {
  end_game
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=benchmarks/xvfb_display.sh
. "$(dirname "$0")/xvfb_display.sh"
start_software_display "$work"

# Clock ticks of user and system time of the whole process (the fields after the parenthesised name).
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
peak_kib() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }

# Clicks the design point X Y in the window.
tap() { xdotool mousemove --window "$wid" $(($1 * scale)) $((height - $2 * scale)) click 1; }

# One run of BINARY on SCREEN; sets result to "CPU_PERCENT PEAK_MIB", or fails with a note.
measure() {
  local label=$1 bin=$2 screen=$3 rep=$4 data="$work/data-$1-$3-$4" log="$work/$1-$3-$4.log"
  local off=http://127.0.0.1:1  # every server a refused local port: no run waits on the network
  mkdir -p "$data"
  "$bin" --window "${width}x$height" --data-dir "$data" --odds-server "$off" --time-server "$off" \
    --stats-server "$off" >"$log" 2>&1 &
  game_pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -n 1 || true)
  if [ -z "$wid" ]; then
    echo "note: $label showed no window on the $screen run; its last lines:" >&2
    end_game
    tail -n 5 "$log" >&2
    return 1
  fi
  sleep 1
  if [ "$screen" = machine ]; then
    tap 160 240  # Start, in the middle of the title screen
    sleep 1
    tap 100 225  # pat, the left one of the first start's control-mode chooser
    sleep 1.5
  fi
  sleep "$settle"
  if [ -n "$shots" ] && [ "$rep" -eq 1 ]; then import -window "$wid" "$shots/$label-$screen.png"; fi
  local before after peak
  before=$(cpu_ticks "$game_pid")
  sleep "$seconds"
  if ! after=$(cpu_ticks "$game_pid" 2>/dev/null); then
    echo "note: $label ended during the $screen run; its last lines:" >&2
    end_game
    tail -n 5 "$log" >&2
    return 1
  fi
  peak=$(peak_kib "$game_pid")
  end_game
  result=$(awk -v d=$((after - before)) -v t="$ticks" -v s="$seconds" -v p="$peak" \
    'BEGIN {printf "%.2f %.1f", 100 * d / t / s, p / 1024}')
}

declare -A cpu mem  # "label screen" -> values of each repetition, space-separated
for rep in $(seq "$reps"); do
  for screen in title machine; do
    # The builds take turns, the first one alternating.
    if [ $((rep % 2)) -eq 1 ]; then order=("old|$old" "new|$new"); else order=("new|$new" "old|$old"); fi
    for entry in "${order[@]}"; do
      label=${entry%%|*} bin=${entry#*|}
      measure "$label" "$bin" "$screen" "$rep" || continue
      read -r c m <<<"$result"
      cpu["$label $screen"]+="$c "
      mem["$label $screen"]+="$m "
      printf 'rep %d/%d  %-3s %-7s  %6.2f %% CPU  %7.1f MiB peak\n' "$rep" "$reps" "$label" "$screen" "$c" "$m" >&2
    done
  done
done

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else if (NR) print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "" || b == "") print "-"; else if (a > 0) printf "%.2f", b / a; else print "-"}'; }

echo
echo "idle on a screen, ${width}x$height window, $seconds s measured after ${settle} s settling, median of $reps"
echo "old: $old"
echo "new: $new"
printf '%-8s %10s %10s %8s %12s %12s %8s\n' screen "old CPU %" "new CPU %" new/old "old MiB" "new MiB" new/old
for screen in title machine; do
  oc=$(echo "${cpu["old $screen"]:-}" | median) nc=$(echo "${cpu["new $screen"]:-}" | median)
  om=$(echo "${mem["old $screen"]:-}" | median) nm=$(echo "${mem["new $screen"]:-}" | median)
  printf '%-8s %10s %10s %8s %12s %12s %8s\n' "$screen" "${oc:--}" "${nc:--}" "$(ratio "$oc" "$nc")" \
    "${om:--}" "${nm:--}" "$(ratio "$om" "$nm")"
done
