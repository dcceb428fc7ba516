#!/usr/bin/env bash
# The game's frame rate as a player has it: the real game under a virtual X
# server at its default options, frames counted from presented swaps, while
# the view turns steadily and then while nothing moves, beside the fill
# floor measured on the same display in the same run.
#   bench/frames/game_frames.sh [BUILD] [SHIP.sts]
# BUILD defaults to build; SHIP is loaded as the player's ship (without it the
# game grows its start asteroid). Set CORES (a taskset list, e.g. 0,1) to
# limit the game and the floor to those cores, SECONDS_PER_PHASE for each
# phase, PROFILE=FILE to record the turning phase with perf into FILE,
# OPTIONS to give option lines in place of the defaults (e.g. "MinFrameRate 0"),
# SHOT=FILE.png to keep a screenshot with the frame counter and the detail
# share (F2) taken at the end of the turning phase.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-build}" && pwd)
ship=${2:-}
seconds=${SECONDS_PER_PHASE:-8}
pin=()
[ -n "${CORES:-}" ] && pin=(taskset -c "$CORES")

scratch=$(mktemp -d)
display=:$((200 + RANDOM % 300))
cleanup() {
  [ -n "${game:-}" ] && kill -TERM "$game" 2>/dev/null && wait "$game" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# A fresh player: the shipped content without a developer's options.
cp -r "$root/config" "$scratch/config"
rm -f "$scratch/config/text/options"
[ -n "${OPTIONS:-}" ] && printf '%s\nEnd\n' "$OPTIONS" >"$scratch/config/text/options"
mkdir -p "$scratch/saves"
[ -n "$ship" ] && cp "$ship" "$scratch/saves/Default.sts"

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display

swaps() { cat "$scratch/swaps" 2>/dev/null | tr -d ' ' || echo 0; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
rss_mb() { awk '/VmRSS/ {print int($2 / 1024)}' "/proc/$game/status"; }
load() { cut -d' ' -f1 /proc/loadavg; }

# Runs one phase of the given seconds; prints frames per second and cores.
phase() {
  local name=$1 frames0 ticks0 frames1 ticks1 hz
  hz=$(getconf CLK_TCK)
  frames0=$(swaps)
  ticks0=$(cpu_ticks)
  sleep "$seconds"
  frames1=$(swaps)
  ticks1=$(cpu_ticks)
  awk -v n="$name" -v f=$((frames1 - frames0)) -v t=$((ticks1 - ticks0)) -v s="$seconds" -v hz="$hz" \
    -v rss="$(rss_mb)" -v load="$(load)" \
    'BEGIN { printf "%-8s %6.1f fps  %5.2f cores  RSS %d MB  load %s\n", n, f / s, t / hz / s, rss, load }'
}

(cd "$scratch" && exec env LD_PRELOAD="$build/libswap_counter.so" QUARNEL_SWAP_FILE="$scratch/swaps" \
  "${pin[@]}" "$build/quarnel" >/dev/null 2>&1) &
game=$!
# Start-up: the first frame, then the caches near the player settle.
for _ in $(seq 300); do [ "$(swaps)" -gt 0 ] && break; sleep 0.1; done
sleep "${SETTLE_SECONDS:-8}"

echo "scene: ${ship:-start asteroid}; cores: ${CORES:-all}; $(nproc) on the machine"
# Turning: the pointer moves 2 px every 5 ms, back and forth, so every
# frame the game can draw sees a new view.
turns=$(( seconds * 100 + 200 ))
xdotool $(for _ in $(seq "$turns"); do printf 'mousemove_relative -- 2 0 sleep 0.005 mousemove_relative -- -2 0 sleep 0.005 '; done) &
mover=$!
[ -n "${PROFILE:-}" ] && perf record -q -g -o "$PROFILE" -p "$game" -- sleep "$seconds" >/dev/null 2>&1 &
phase turning
if [ -n "${SHOT:-}" ]; then
  xdotool key F2
  sleep 1
  import -window root "$SHOT"
  xdotool key F2
fi
kill "$mover" 2>/dev/null || true
wait "$mover" 2>/dev/null || true
sleep 1
phase idle
kill -TERM "$game"
wait "$game" 2>/dev/null || true
game=
"${pin[@]}" "$build/fill_floor" "$seconds"
