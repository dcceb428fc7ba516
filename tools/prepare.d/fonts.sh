#!/usr/bin/env bash
# Installs the two font faces under config/fonts/: Short Stack and VT323 from
# their npm packages (WOFF, rewritten as plain TrueType), kept in a cache so a
# second run needs no network. Without the registry, free Debian faces stand
# in. Nothing is done when both faces are already in place.
set -euo pipefail
cd "$(dirname "$0")/../.."
main_face=config/fonts/Short_Stack/ShortStack-Regular.ttf
terminal_face=config/fonts/VT323/VT323.ttf
[ -s "$main_face" ] && [ -s "$terminal_face" ] && exit 0

cache=${QUARNEL_FONT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarnel/fonts}
mkdir -p "$cache" "$(dirname "$main_face")" "$(dirname "$terminal_face")"

# WOFF 1.0 holds the same tables as TrueType, each maybe zlib-compressed.
woff_to_ttf() {
  python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
if data[:4] != b'wOFF':
    sys.exit('not a WOFF file: ' + sys.argv[1])
flavor, _, count = struct.unpack('>4xIIH', data[:14])
tables = []
for i in range(count):
    tag, offset, packed, size, checksum = struct.unpack('>4sIIII', data[44 + 20 * i:64 + 20 * i])
    body = data[offset:offset + packed]
    tables.append((tag, checksum, zlib.decompress(body) if packed < size else body))
power = 1
while power * 2 <= count:
    power *= 2
out = bytearray(struct.pack('>IHHHH', flavor, count, power * 16, power.bit_length() - 1, count * 16 - power * 16))
offset = 12 + 16 * count
for tag, checksum, body in tables:
    out += struct.pack('>4sIII', tag, checksum, offset, len(body))
    offset += (len(body) + 3) & ~3
for _, _, body in tables:
    out += body + b'\0' * (-len(body) % 4)
open(sys.argv[2], 'wb').write(bytes(out))
PY
}

# npm package, file inside it, destination.
install_from_npm() {
  local package=$1 file=$2 target=$3
  local tarball="$cache/$(echo "${package#@}" | tr / -)-5.3.0.tgz"
  if [ ! -s "$tarball" ]; then
    (cd "$cache" && timeout 120 npm pack --silent "$package@5.3.0" >/dev/null 2>&1) || return 1
  fi
  local unpacked
  unpacked=$(mktemp -d)
  tar -xzf "$tarball" -C "$unpacked" "package/files/$file" || { rm -rf "$unpacked"; return 1; }
  woff_to_ttf "$unpacked/package/files/$file" "$target.part" || { rm -rf "$unpacked"; return 1; }
  mv "$target.part" "$target"
  rm -rf "$unpacked"
}

install_face() {
  local package=$1 file=$2 fallback=$3 target=$4
  [ -s "$target" ] && return 0
  if command -v npm >/dev/null && install_from_npm "$package" "$file" "$target"; then
    echo "fonts: $target from $package"
  elif [ -s "$fallback" ]; then
    cp "$fallback" "$target"
    echo "fonts: $target from $fallback (npm package not reachable)"
  else
    echo "fonts: no face for $target" >&2
    return 1
  fi
}

install_face @fontsource/short-stack short-stack-latin-400-normal.woff \
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$main_face"
install_face @fontsource/vt323 vt323-latin-400-normal.woff \
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf "$terminal_face"
