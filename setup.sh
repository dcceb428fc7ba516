#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./setup.sh play   install, build, prepare config/ and start the game
#   ./setup.sh test   install, build and run the whole test suite
#   ./setup.sh package  install, build and make the Debian package
#   ./setup.sh windows  also cross-build for Windows: a zip and an installer
# Both are idempotent: installed packages and an up-to-date build are skipped.
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-play}

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
  libglfw3-dev libglew-dev libglu1-mesa-dev
  libopenal-dev libalure-dev libvorbis-dev libogg-dev
  libfreetype-dev libpng-dev zlib1g-dev libdsfmt-dev libenet-dev libsodium-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri xdotool imagemagick x11-utils
  sox libsox-fmt-all
  python3 fonts-dejavu-core
  lintian desktop-file-utils appstream ccache inotify-tools
  iproute2 nftables vde2
)

# Compiled objects are cached outside the clone (ccache's own folder, keyed
# by each compile's inputs), so a fresh clone on a machine that built the
# same sources before compiles little. Paths are taken relative to the clone,
# and the build folder is left out of the key (debug info may then name the
# folder of the clone that compiled an object first).
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

# Configures and builds one tree; the content generators run as part of the build.
build_tree() {
  local dir=$1; shift
  [ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir"
}

run_tests() {
  local dir=$1; shift
  (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)" "$@")
}

# The Windows cross-build (README, "Windows"): the libraries from Debian's
# source packages into a cache outside the clone, the game and its
# window-free unit tests, the zip and the installer.
build_windows() {
  local packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix dpkg-dev wine wine64 nsis zip
    autoconf automake libtool tcl)
  install_packages
  local prefix dir=build-windows
  prefix=$(tools/windows/build_libraries.sh | tail -n 1)
  # A tree made against other libraries keeps their paths in its cache.
  grep -qs "^QUARNEL_WINDOWS_PREFIX:.*=$prefix\$" "$dir/CMakeCache.txt" || rm -rf "$dir"
  build_tree "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DQUARNEL_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
  tools/windows/package.sh "$dir" "$prefix"
}

# The game's threaded tests under ThreadSanitizer: the scheduler's loops, the
# menu opened from a worker thread, the game with its real threads, and the
# server's password worker. Only their binaries are built; tools/tsan.supp
# names the graphics driver and the sound libraries, which are not
# instrumented. Address-space randomisation is
# off for the run, as ThreadSanitizer needs its fixed memory layout.
run_tsan_tests() {
  [ -f build-tsan/build.ninja ] ||
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARNEL_TSAN=ON
  cmake --build build-tsan --target test_core test_building test_net test_ui test_game
  (cd build-tsan && TSAN_OPTIONS="suppressions=$PWD/../tools/tsan.supp" setarch "$(uname -m)" -R \
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)" \
    -R 'Scheduler\.|UiModeSwitch\.OpeningOnAnotherThread|Game\.StartsRuns|WhileTheVoxelPassRebuildsCaches|PasswordWorker\.')
}

install_packages
build_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo
tools/prepare_config.sh build

case "$mode" in
  play)
    tools/play.sh build
    ;;
  test)
    # The Windows build first: the Linux tests compare the two under Wine.
    build_windows
    (cd build-windows && ctest --output-on-failure -j "$(nproc)")
    run_tests build
    tools/test_package.sh build
    build_tree build-asan -DCMAKE_BUILD_TYPE=Debug -DQUARNEL_SANITIZE=ON
    # A failed test runs once more here only: LeakSanitizer's own tracer has
    # crashed (signal 11) at the exit of a GL window test whose every check
    # had passed, once in several loaded runs; a real leak or fault fails twice.
    run_tests build-asan --repeat until-pass:2
    run_tsan_tests
    tools/run_fuzzers.sh
    ;;
  package)
    tools/build_package.sh
    ;;
  windows)
    build_windows
    ;;
  *)
    echo "usage: $0 play|test|package|windows" >&2
    exit 2
    ;;
esac
