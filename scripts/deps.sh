#!/usr/bin/env bash
# Installs the Debian packages a mode needs ("play", "test", "bench" or "web"), only those missing.
set -euo pipefail
mode=${1:-test}

play_pkgs=(build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libcurl4-openssl-dev libtinyxml-dev libfontconfig-dev libsodium-dev libpng-dev
  libcairo2-dev libpango1.0-dev libmp3lame-dev libebur128-dev libvorbis-dev libogg-dev
  fonts-liberation fonts-wqy-microhei fonts-comfortaa xdg-utils
  libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0  # the GL renderer: EGL and GL ES headers, Mesa's GL
  libboost1.81-dev libsqlite3-dev libpq-dev libssl-dev)  # the companion server, which play.sh starts beside the game
test_pkgs=("${play_pkgs[@]}" libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xauth
  postgresql  # the server's tests start a throwaway PostgreSQL 15 cluster
  chromium chromium-driver python3-selenium  # the operator page's browser suite, headless
  clang libclang-rt-14-dev llvm  # fuzz targets: clang, libFuzzer and sanitizer runtimes, llvm-symbolizer
  file desktop-file-utils appstream lintian debootstrap)  # the .deb: cpack's shlibdeps, its validators, scripts/check-deb.sh
bench_pkgs=("${test_pkgs[@]}" libsfml-dev  # the SFML peer of the sprite-field comparison
  xdotool imagemagick)  # idle_cpu.sh clicks its way to a screen and photographs it
# The browser build: the package comes from the native build, so it needs play's packages too.
web_pkgs=("${play_pkgs[@]}" emscripten nodejs node-acorn  # emcc's optimiser loads acorn from Debian's node modules
  libstb-dev  # stb_image, header-only: the page's image decoder
  chromium chromium-driver python3-selenium)  # the bundle's smoke test in headless Chromium

case "$mode" in
  play) pkgs=("${play_pkgs[@]}") ;;
  test) pkgs=("${test_pkgs[@]}") ;;
  bench) pkgs=("${bench_pkgs[@]}") ;;
  web) pkgs=("${web_pkgs[@]}") ;;
  *) echo "usage: $0 play|test|bench|web" >&2; exit 2 ;;
esac

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=sudo
  fi
  echo "installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The browser build compiles TinyXML from Debian's source package (a library built for the host cannot
# link into WebAssembly), unpacked with Debian's patches into build/web-deps/tinyxml. apt reads a source
# list of its own there, so the machine's apt configuration is left as it is.
if [ "$mode" = web ]; then
  deps=$(cd "$(dirname "$0")/.." && pwd)/build/web-deps
  if [ ! -f "$deps/tinyxml/tinyxml.h" ]; then
    mkdir -p "$deps/apt/lists/partial" "$deps/download"
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    # The machine's own Debian archive, as its apt sources name it (deb822 or one-line form).
    archive=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' |
      grep -v -- '-security' | head -n 1 || true)
    [ -n "$archive" ] || archive=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]*\).*/\2/p' | grep -v -- '-security' | head -n 1 || true)
    [ -n "$archive" ] || { echo "no Debian archive in the apt sources to fetch TinyXML's source from" >&2; exit 1; }
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $archive $codename main" \
      > "$deps/apt/sources.list"
    apt_own=(-o Dir::Etc::SourceList="$deps/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
             -o Dir::State::Lists="$deps/apt/lists" -o APT::Sandbox::User=root)
    apt-get "${apt_own[@]}" update -q
    (cd "$deps/download" && apt-get "${apt_own[@]}" source --download-only tinyxml)
    rm -rf "$deps/tinyxml"
    dpkg-source -x "$deps"/download/tinyxml_*.dsc "$deps/tinyxml" >/dev/null
  fi
fi
