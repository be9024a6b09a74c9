#!/usr/bin/env bash
# Installs the Debian packages a mode needs ("play", "test" or "bench"), only those missing.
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

case "$mode" in
  play) pkgs=("${play_pkgs[@]}") ;;
  test) pkgs=("${test_pkgs[@]}") ;;
  bench) pkgs=("${bench_pkgs[@]}") ;;
  *) echo "usage: $0 play|test|bench" >&2; exit 2 ;;
esac

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
echo "installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
