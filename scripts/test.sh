#!/usr/bin/env bash
# Builds and runs every test: the web page, a normal build (with the page's browser test), then AddressSanitizer + UBSan; the tests labelled "threads" under
# ThreadSanitizer; and each fuzz target (clang, libFuzzer + ASan + UBSan) for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
jobs=${MIREFIN_JOBS:-$(nproc)}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MIREFIN_BACKEND=headless

# run DIR "BUILD TARGETS" "CTEST ARGUMENTS" CMAKE-ARGUMENTS...; empty targets build everything.
run() {
  local dir=$1 targets=$2 select=$3; shift 3
  echo "== $dir: configuring and building${targets:+ $targets} ($*)"
  cmake -S . -B "$dir" "$@" >/dev/null
  # shellcheck disable=SC2086  # the target and selection lists split at blanks on purpose
  cmake --build "$dir" -j"$jobs" ${targets:+--target $targets}
  echo "== $dir: testing${select:+ ($select)}"
  # shellcheck disable=SC2086
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 300 $select
}
# The web page first: the normal tree's browser suite opens it.
echo "== the web page (build/web)"
bash scripts/web.sh
run build/test "" "" -DCMAKE_BUILD_TYPE=Debug -DMIREFIN_WEB_BUNDLE="$PWD/build/web"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run build/asan "" "" -DCMAKE_BUILD_TYPE=Debug -DMIREFIN_SANITIZE=ON
# clang: its ThreadSanitizer sees races in plain struct copies that GCC's misses.
run build/tsan mirefin_thread_tests "-L threads" -DCMAKE_BUILD_TYPE=Debug -DMIREFIN_TSAN=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
# The fuzz tree also compiles the desktop host, so all of the game's code is built with clang.
run build/fuzz "mirefin_fuzz_targets mirefin_host_desktop" "-L fuzz" -DCMAKE_BUILD_TYPE=Debug -DMIREFIN_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
