#!/usr/bin/env bash
# Starts the game in the source tree. Without a display it runs under a
# virtual X server for about 20 seconds, saves a screenshot and stops the
# game cleanly with SIGTERM.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
game="$PWD/$build/quarnel"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$game"
fi

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

DISPLAY=$display "$game" &
game_pid=$!
sleep 20
shot="$PWD/shot.png"
DISPLAY=$display import -window root "$shot" || echo "screenshot failed"
kill -TERM "$game_pid" 2>/dev/null || true
status=0
wait "$game_pid" || status=$?
echo "Game exited with code $status"
echo "Screenshot: $shot"
