#!/usr/bin/env bash
# The built .deb as a Debian 12 user meets it: the validators on its files, then a fresh bookworm root
# (debootstrap) where apt installs it with its dependencies and a new, unprivileged user starts the game
# headless on a tiny script. Too heavy for the test suite: run it by hand, as root.
#   scripts/check-deb.sh DEB [WORKDIR]     (WORKDIR default: build/deb-check; MIRROR overrides the archive)
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 DEB [WORKDIR]" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, chroot)" >&2; exit 1; }
deb=$(realpath "$1")
work=$(realpath -m "${2:-build/deb-check}")
mirror=${MIRROR:-http://deb.debian.org/debian}
for tool in debootstrap lintian desktop-file-validate appstreamcli dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/deps.sh test installs it)" >&2; exit 1; }
done
step() { printf '\n== %s\n' "$*"; }

step "the package"
dpkg-deb --info "$deb"
step "lintian"
lintian --info "$deb"
echo "lintian: exit $?"
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
dpkg-deb -x "$deb" "$files"
step "desktop-file-validate"
desktop-file-validate "$files"/usr/share/applications/*.desktop
echo "desktop-file-validate: exit $?"
step "appstreamcli validate"
appstreamcli validate --no-net "$files"/usr/share/metainfo/*.metainfo.xml

# A pristine root is made once and copied for every check, so each check starts fresh.
if [ ! -f "$work/base/etc/debian_version" ]; then
  step "debootstrap bookworm into $work/base"
  mkdir -p "$work"
  debootstrap --variant=minbase bookworm "$work/base" "$mirror"
fi
root="$work/root"
rm -rf "$root"
cp -a "$work/base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"; rm -rf "$files"' EXIT
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

step "apt install ./$(basename "$deb") in a fresh Debian $(cat "$root/etc/debian_version") root"
in_root apt-get update -q
in_root apt-get install -y -q "/tmp/$(basename "$deb")"
in_root dpkg -s mirefin | grep -E '^(Package|Version|Depends|Recommends):'

step "a new user starts it headless"
in_root useradd --create-home --shell /bin/bash player
cat > "$root/home/player/play.txt" <<'SCRIPT'
wait 3
shot title
press start
wait 2
shot next
dump state.json
SCRIPT
in_root chown player:player /home/player/play.txt
in_root su - player -c 'command -v mirefin && mirefin --headless --script play.txt --out-dir shots; echo "mirefin: exit $?"'
in_root su - player -c 'ls -l shots .local/share/mirefin'
in_root su - player -c 'head -c 300 shots/state.json; echo'
in_root su - player -c 'mirefin --help | head -8'
cp "$root/home/player/shots/"*.png "$work/" && echo "shots copied to $work/"
