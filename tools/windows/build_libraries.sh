#!/usr/bin/env bash
# Cross-builds the libraries of the Windows build from Debian's own source
# packages (apt-get source) with the MinGW-w64 toolchain, once, into a cache
# folder outside the clone:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/quarnel/mingw-<key>
# The key covers the source package versions, the compiler, the toolchain file
# and this script, so the folder is reused until one of them changes.
# Prints the folder's path as its last line.
# QUARNEL_JOBS sets the build's parallelism (default: every processor).
set -Eeuo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${QUARNEL_JOBS:-$(nproc)}
# Source packages in building order (libpng needs zlib, libvorbis libogg).
packages=(zlib libpng1.6 freetype glfw3 glew dsfmt enet googletest libogg libvorbis libsdl2 libsodium sqlite3)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# apt-get source needs deb-src lines: the same archives as the binary ones.
enable_source_archives() {
  grep -rqs -e '^deb-src ' -e '^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/ && return 0
  local dir=/etc/apt/sources.list.d
  if [ -f "$dir/debian.sources" ]; then
    sed 's/^Types: deb$/Types: deb-src/' "$dir/debian.sources" | as_root tee "$dir/quarnel-deb-src.sources" >/dev/null
  fi
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list | as_root tee "$dir/quarnel-deb-src.list" >/dev/null
  fi
  as_root apt-get update -qq
}

source_versions() {
  apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -rV
}

cache_key() {
  for p in "${packages[@]}"; do echo "$p $(source_versions "$p" | tr '\n' ' ')"; done
  x86_64-w64-mingw32-g++-posix --version | head -n 1
  cat "$toolchain" "$0"
}

# The newest version the archive still serves; older ones when the newest
# has been withdrawn from the mirror.
fetch_source() {
  local p=$1 v
  apt-get source -qq "$p" >/dev/null 2>&1 && return 0
  for v in $(source_versions "$p"); do
    apt-get source -qq "$p=$v" >/dev/null 2>&1 && return 0
  done
  echo "Cannot fetch the source package $p" >&2
  return 1
}

source_dir() { find "$work" -maxdepth 1 -type d -name "$1-*" | head -n 1; }

cmake_build() {
  local src=$1 name=$2; shift 2
  cmake -S "$src" -B "$work/build-$name" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQUARNEL_WINDOWS_PREFIX="$stage" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" "$@" >"$work/$name.log"
  cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log"
  cmake --install "$work/build-$name" >>"$work/$name.log"
}

# dSFMT comes without a build system of its own outside Debian's packaging:
# one file, at the Mersenne exponent the game uses. It reads its state through
# both 32- and 64-bit views, so strict aliasing must be off (as its own
# makefile has it): without, one seed gives different numbers on each run.
build_dsfmt() {
  local src=$1
  x86_64-w64-mingw32-gcc-posix -O2 -fno-strict-aliasing -msse2 -DHAVE_SSE2 -DDSFMT_MEXP=521 \
    -c "$src/dSFMT.c" -o "$work/dSFMT.o"
  x86_64-w64-mingw32-ar rcs "$stage/lib/libdSFMT-521.a" "$work/dSFMT.o"
  cp "$src"/dSFMT.h "$src"/dSFMT-params*.h "$src"/dSFMT-common.h "$stage/include/"
}

# ENet's sources build alike on every platform; its Windows socket layer
# (win32.c) needs ws2_32 and winmm, which the game's build files add.
build_enet() {
  local src=$1 unit
  for unit in callbacks compress host list packet peer protocol unix win32; do
    x86_64-w64-mingw32-gcc-posix -O2 -I"$src/include" -c "$src/$unit.c" -o "$work/enet-$unit.o"
  done
  x86_64-w64-mingw32-ar rcs "$stage/lib/libenet.a" "$work"/enet-*.o
  cp -r "$src/include/enet" "$stage/include/"
}

# libsodium's source package is its release tree without the generated
# configure script: autogen makes it. The game links it statically (its
# users then define SODIUM_STATIC); its random numbers come from advapi32.
build_sodium() {
  local src=$1
  (cd "$src" && ./autogen.sh -s && ./configure --host=x86_64-w64-mingw32 --prefix="$stage" --disable-shared \
    --enable-static CC=x86_64-w64-mingw32-gcc-posix && make -j "$jobs" && make install) >"$work/sodium.log" 2>&1
}

# SQLite's source package is its full tree: the one-file amalgamation is made
# with the build machine's own compiler (and tclsh), then cross-compiled.
build_sqlite() {
  local src=$1
  (cd "$src" && ./configure --disable-tcl && make -j "$jobs" sqlite3.c) >"$work/sqlite.log" 2>&1
  x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -c "$src/sqlite3.c" -o "$work/sqlite3.o"
  x86_64-w64-mingw32-ar rcs "$stage/lib/libsqlite3.a" "$work/sqlite3.o"
  cp "$src/sqlite3.h" "$src/sqlite3ext.h" "$stage/include/"
}

# The Windows side of OpenGL and GLU comes with MinGW; pkg-config names them
# as on Linux, so the game's build files ask for them the same way.
write_gl_pc() {
  printf 'Name: %s\nDescription: %s\nVersion: 1\nLibs: -l%s\n' \
    gl "OpenGL (Windows)" opengl32 >"$stage/lib/pkgconfig/gl.pc"
  printf 'Name: %s\nDescription: %s\nVersion: 1\nLibs: -l%s\n' \
    glu "GLU (Windows)" glu32 >"$stage/lib/pkgconfig/glu.pc"
}

build_all() {
  # Debian's zlib source leaves out win32/, whose resource file holds only
  # version information for the DLL's properties: a bare one serves.
  mkdir -p "$(source_dir zlib)/win32"
  printf '1 VERSIONINFO\nBEGIN\nEND\n' >"$(source_dir zlib)/win32/zlib1.rc"
  cmake_build "$(source_dir zlib)" zlib -DINSTALL_PKGCONFIG_DIR="$stage/lib/pkgconfig"
  # Its CMake names the Windows import library libzlib, its pkg-config file -lz.
  sed -i 's/-lz$/-lzlib/' "$stage/lib/pkgconfig/zlib.pc"
  cmake_build "$(source_dir libpng1.6)" libpng -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF
  cmake_build "$(source_dir freetype)" freetype -DBUILD_SHARED_LIBS=ON -DFT_DISABLE_ZLIB=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake_build "$(source_dir glfw3)" glfw -DBUILD_SHARED_LIBS=ON -DGLFW_BUILD_EXAMPLES=OFF \
    -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF
  # Its DLL's import library is libglfw3dll, which its pkg-config file misses.
  sed -i 's/-lglfw3$/-lglfw3dll/' "$stage/lib/pkgconfig/glfw3.pc"
  cmake_build "$(source_dir glew)/build/cmake" glew -DBUILD_UTILS=OFF
  cmake_build "$(source_dir googletest)" googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  build_dsfmt "$(source_dir dsfmt)"
  build_enet "$(source_dir enet)"
  build_sodium "$(source_dir libsodium)"
  build_sqlite "$(source_dir sqlite3)"
  # Ogg and Vorbis are linked into the game: libvorbis's DLL export list
  # does not parse with MinGW's linker.
  cmake_build "$(source_dir libogg)" ogg -DBUILD_SHARED_LIBS=OFF -DINSTALL_DOCS=OFF
  cmake_build "$(source_dir libvorbis)" vorbis -DBUILD_SHARED_LIBS=OFF
  # The game takes only SDL's sound output (its Windows build needs its
  # video part all the same), and its own main().
  cmake_build "$(source_dir libsdl2)" sdl2 -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  write_gl_pc
}

enable_source_archives
key=$(cache_key | sha256sum | cut -c1-16)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quarnel
prefix=$cache/mingw-$key
if [ ! -f "$prefix/.complete" ]; then
  echo "Cross-building the Windows libraries into $prefix" >&2
  mkdir -p "$cache"
  work=$(mktemp -d "$cache/build.XXXXXX")
  trap 'echo "The Windows library build failed; its logs are in $work" >&2' ERR
  # Built under its final path (pkg-config and CMake files name it), made
  # complete only at the end, so a broken build is never taken for a good one.
  rm -rf "$prefix"
  stage=$prefix
  mkdir -p "$stage/lib/pkgconfig" "$stage/include" "$stage/bin"
  (cd "$work" && for p in "${packages[@]}"; do fetch_source "$p"; done)
  build_all
  touch "$prefix/.complete"
  rm -rf "$work"
fi
echo "$prefix"
