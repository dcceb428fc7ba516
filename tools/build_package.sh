#!/usr/bin/env bash
# Builds the Debian package build-pkg/quarnel_<version>_amd64.deb: a release
# tree made for the installed layout (data in /usr/share/quarnel, programs in
# /usr/games as Debian keeps games), without tests, then CPack.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-pkg
[ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUARNEL_LAYOUT=installed -DQUARNEL_BUILD_TESTS=OFF -DCMAKE_INSTALL_BINDIR=games
cmake --build "$dir"
tools/prepare_config.sh "$dir"
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/quarnel_*_amd64.deb
