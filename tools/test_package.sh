#!/usr/bin/env bash
# The Debian package as a player gets it: built with CPack from a tree made
# for the installed layout, checked by lintian and the desktop validators,
# installed by dpkg into a scratch root, played from there (the
# InstalledGame test of the given test build), and uninstalled again.
# Usage: tools/test_package.sh [test build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
tests_build=${1:-build}
tools/build_package.sh
deb=$(ls build-pkg/quarnel_*_amd64.deb)

lintian --fail-on error "$deb"
desktop-file-validate packaging/*.desktop
appstreamcli validate --no-net packaging/*.metainfo.xml

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The scratch root holds no libraries: the machine's satisfy the dependencies.
in_root() { dpkg --root="$root" --force-depends --force-script-chrootless --log=/dev/null "$@" >/dev/null 2>&1; }
in_root -i "$deb"

QUARNEL_INSTALLED_ROOT=$root "$tests_build/tests/game/test_game" --gtest_filter='InstalledGame.*'

# Uninstalling takes the game and its data, never a player's ships.
home=$scratch/home
mkdir -p "$home"
HOME=$home "$root/usr/games/quarnel-tool" asteroid 7 "$home/ship.sts" >/dev/null
in_root -r quarnel
if [ -e "$root/usr/games/quarnel" ] || [ -e "$root/usr/share/quarnel" ]; then
  echo "test_package: the game is still there after uninstalling" >&2
  exit 1
fi
[ -s "$home/ship.sts" ] || { echo "test_package: uninstalling removed a player's ship" >&2; exit 1; }
echo "test_package: $(basename "$deb") built, validated, installed, played and uninstalled"
