#!/usr/bin/env bash
# Plays the same sound events through the Linux game's output (OpenAL Soft's
# wave back end), the game's own mixer built for Linux, and the Windows
# build's mixer under Wine, keeps the three recordings and prints what sox
# measures of each: when the sound begins, how long it lasts, its level.
# The events are the sound tests' own: the start-up breath, the four
# placement pools one after another, two songs of the schedule and the
# generated track.
# Usage: tools/windows/compare_recordings.sh [LINUX_BUILD [WINDOWS_BUILD]]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
linux=$(cd "${1:-$root/build}" && pwd)
windows=$(cd "${2:-$root/build-windows}" && pwd)
out=$(mktemp -d "${TMPDIR:-/tmp}/quarnel-recordings.XXXXXX")
tests='StartUpTest.BreathPlaysQuietlyFromTheGeneratedSounds:PlacementTest.*'
tests+=':MusicTest.ScheduleStartsTheDesignatedTrackThenRandomOnesAfterPauses:MusicTest.TheGeneratedTrack*'

record() {
  local name=$1; shift
  QUARNEL_KEEP_RECORDINGS=$out/$name QUARNEL_SOURCE_DIR=$root QUARNEL_BUILD_DIR=$linux \
    "$@" --gtest_filter="$tests" >"$out/$name.log" 2>&1 || echo "$name: a test failed, see $out/$name.log" >&2
}

# The sound between the first and the last sample above -60 dBFS.
measure() {
  local file=$1 total lead active rms
  total=$(soxi -V1 -D "$file")
  lead=$(sox -V1 "$file" -n silence 1 0.002 -60d stat 2>&1 | sed -n 's/^Length (seconds): *//p')
  active=$(sox -V1 "$file" -n silence 1 0.002 -60d reverse silence 1 0.002 -60d stat 2>&1 |
    sed -n 's/^Length (seconds): *//p')
  rms=$(sox -V1 "$file" -n silence 1 0.002 -60d reverse silence 1 0.002 -60d stat 2>&1 |
    sed -n 's/^RMS     amplitude: *//p')
  awk -v t="$total" -v l="${lead:-0}" -v a="${active:-0}" -v r="${rms:-0}" \
    'BEGIN { printf "%8.3f %8.3f %9.5f", t - l, a, r }'
}

record openal "$linux/tests/audio/test_audio"
record mixer "$linux/tests/audio/test_audio_mixer"
WINEPREFIX=$windows/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe,mscoree,mshtml=d" \
  record windows wine "$windows/tests/windows/test_audio.exe"

printf '%-70s %-8s %8s %8s %9s\n' recording output "begins" "lasts" "RMS"
for file in "$out"/openal/*.wav; do
  name=$(basename "$file")
  for output in openal mixer windows; do
    [ -f "$out/$output/$name" ] || continue
    printf '%-70s %-8s %s\n' "$name" "$output" "$(measure "$out/$output/$name")"
  done
done
echo "recordings in $out"
