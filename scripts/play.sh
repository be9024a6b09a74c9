#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh play
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREFIN_TESTS=OFF >/dev/null
cmake --build build/release --target mirefin -j"${MIREFIN_JOBS:-$(nproc)}"
exec build/release/mirefin "$@"
