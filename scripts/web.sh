#!/usr/bin/env bash
# Builds the game's page into build/web/: index.html, mirefin.js, mirefin.wasm and mirefin.data (the
# package). The package comes from a native build of its generator (build/web-native); the page from
# Debian's emscripten in a tree of its own (build/web-tree). Prints the bundle's sizes.
#   MIREFIN_WEB_BUILD_TYPE  Release (default), Debug or RelWithDebInfo
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/deps.sh web
jobs=${MIREFIN_JOBS:-$(nproc)}
type=${MIREFIN_WEB_BUILD_TYPE:-Release}

cmake -S . -B build/web-native -DCMAKE_BUILD_TYPE=Release -DMIREFIN_TESTS=OFF >/dev/null
cmake --build build/web-native --target mirefin_package -j"$jobs"

# Debian's emcc wants Debian's python3 and finds its JavaScript optimiser's modules in Debian's node folder.
export PATH=/usr/bin:$PATH NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build/web-tree -DCMAKE_BUILD_TYPE="$type" \
  -DMIREFIN_TINYXML_SOURCE="$root/build/web-deps/tinyxml" \
  -DMIREFIN_WEB_PACKAGE_DIR="$root/build/web-native/package" \
  -DMIREFIN_WEB_BUNDLE_DIR="$root/build/web" >/dev/null
cmake --build build/web-tree --target mirefin_web -j"$jobs"

for f in build/web/index.html build/web/mirefin.js build/web/mirefin.wasm build/web/mirefin.data; do
  printf '%-28s %10d bytes, %10d gzipped\n' "$f" "$(stat -c %s "$f")" "$(gzip -9 -c "$f" | wc -c)"
done
