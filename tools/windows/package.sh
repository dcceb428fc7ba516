#!/usr/bin/env bash
# Makes the Windows distributables from a cross-build:
#   <build>/dist/quarnel/           the game as it is installed
#   <build>/quarnel-<version>-windows.zip
#   <build>/quarnel-<version>-setup.exe   (NSIS: Start-menu entry, uninstaller)
# Usage: tools/windows/package.sh BUILD_DIR LIBRARY_PREFIX
# config/ must hold the generated content (the Linux build and
# tools/prepare_config.sh make it).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
prefix=$2
version=$(sed -n 's/^project(quarnel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
dist=$build/dist/quarnel
# Where the DLLs the programs load can come from: the cross-built libraries
# and the compiler's runtime. Any other DLL belongs to Windows itself.
dll_dirs=("$prefix/bin" /usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib)

imported_dlls() {
  x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'
}

find_dll() {
  local dir
  for dir in "${dll_dirs[@]}"; do
    [ -f "$dir/$1" ] && { echo "$dir/$1"; return 0; }
  done
  return 1
}

# Copies every DLL the file needs, and what those need in turn, beside it.
copy_dlls() {
  local dll path
  for dll in $(imported_dlls "$1"); do
    [ -f "$dist/$dll" ] && continue
    path=$(find_dll "$dll") || continue
    cp "$path" "$dist/$dll"
    copy_dlls "$dist/$dll"
  done
}

make_dist() {
  rm -rf "$dist"
  mkdir -p "$dist"
  cp "$build/quarnel.exe" "$build/quarnel-tool.exe" "$dist/"
  x86_64-w64-mingw32-strip "$dist"/*.exe
  copy_dlls "$dist/quarnel.exe"
  copy_dlls "$dist/quarnel-tool.exe"
  # The options file is the player's: the game writes its defaults at first start.
  (cd "$root" && tar --exclude=config/text/options -cf - config) | tar -xf - -C "$dist"
  cp "$root/README.md" "$dist/README.txt"
}

make_zip() {
  local zip=$build/quarnel-$version-windows.zip
  rm -f "$zip"
  (cd "$build/dist" && zip -qr -X "$zip" quarnel)
  echo "$zip"
}

# NSIS lines that install, and later remove, exactly the files of the dist folder.
windows_path() { local path=${1#.}; echo "${path//\//\\}"; }

install_lines() {
  (cd "$dist" && find . -type d | sort) | while read -r dir; do
    printf '  SetOutPath "$INSTDIR%s"\n' "$(windows_path "$dir")"
    (cd "$dist" && find "$dir" -maxdepth 1 -type f | sort) | while read -r file; do
      printf '  File "%s"\n' "$dist/${file#./}"
    done
  done
}

uninstall_lines() {
  (cd "$dist" && find . -type f | sort) | while read -r file; do
    printf '  Delete "$INSTDIR%s"\n' "$(windows_path "$file")"
  done
  (cd "$dist" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
    printf '  RMDir "$INSTDIR%s"\n' "$(windows_path "$dir")"
  done
}

make_installer() {
  local script=$build/dist/quarnel.nsi
  local setup=$build/quarnel-$version-setup.exe
  {
    sed -e "s|@VERSION@|$version|g" -e "s|@OUTFILE@|$setup|g" "$root/tools/windows/installer.nsi.in" |
      sed -e '/@INSTALL_FILES@/,$d'
    install_lines
    sed -n '/@INSTALL_FILES@/,/@UNINSTALL_FILES@/p' "$root/tools/windows/installer.nsi.in" | sed '1d;$d'
    uninstall_lines
    sed -e '1,/@UNINSTALL_FILES@/d' "$root/tools/windows/installer.nsi.in"
  } >"$script"
  makensis -V2 "$script" >&2
  echo "$setup"
}

make_dist
make_zip
make_installer
