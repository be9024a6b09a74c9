#!/usr/bin/env bash
# Runs one fuzz target for a while: fuzz.sh TARGET [SECONDS] [libFuzzer flags...], TARGET one of tests/fuzz/*_fuzz.cpp
# without the suffix (fuzz.sh with no target lists them). The corpus grows in build/fuzz/corpus/TARGET, seeded
# from tests/fuzz/corpus/TARGET; failing inputs land in build/fuzz/artifacts/ (rerun: the target with the file).
set -euo pipefail
cd "$(dirname "$0")/.."
targets=$(find tests/fuzz -maxdepth 1 -name '*_fuzz.cpp' -printf '%f\n' | sed 's/_fuzz\.cpp$//' | sort)
if [ $# -lt 1 ] || ! grep -qx -- "$1" <<<"$targets"; then
  echo "usage: $0 TARGET [SECONDS] [libFuzzer flags...]; targets:" $targets >&2
  exit 2
fi
target=$1 seconds=${2:-600}
shift $(($# < 2 ? $# : 2))
bash scripts/deps.sh test
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DMIREFIN_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz -j"${MIREFIN_JOBS:-$(nproc)}" --target "fuzz_$target"
mkdir -p "build/fuzz/corpus/$target" build/fuzz/artifacts
exec "build/fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
  -artifact_prefix="build/fuzz/artifacts/$target-" "$@" "build/fuzz/corpus/$target" "tests/fuzz/corpus/$target"
