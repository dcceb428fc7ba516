#!/usr/bin/env bash
# The real game killed with SIGKILL while its exit save runs, CYCLES times:
# each start must load a whole save (the last or the one before) and leave
# no temporary file behind. The kill lands on the save's first file event
# (inotifywait, from inotify-tools), so it falls inside the write. Run under
# a display, e.g.
#   xvfb-run -a -s "-screen 0 1280x1024x24" tools/campaign/kill_game.sh build 50 SHIP.sts
set -uo pipefail
build=$(cd "$1" && pwd); cycles=$2; ship=$(realpath "$3")
source=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d /tmp/quarnel-kill-game-XXXXXX)
cd "$dir" && mkdir -p saves config && cp "$ship" saves/Default.sts
for entry in "$source"/config/*; do ln -s "$entry" "config/$(basename "$entry")"; done
rm config/text && mkdir config/text && for f in "$source"/config/text/*; do ln -s "$f" config/text/; done
rm -f config/text/options
bad=0; stale=0; killed_in_write=0
for ((cycle = 0; cycle < cycles; ++cycle)); do
  rm -f errors.txt
  "$build/quarnel" > stdout.txt 2>&1 &
  pid=$!
  for _ in $(seq 600); do grep -q "threading system" errors.txt 2>/dev/null && break; sleep 0.05; done
  # Watching starts before the stop, so the first event cannot be missed.
  coproc watch { exec inotifywait -m -e create -e modify --format '%f' saves 2>&1; }
  while read -r -t 10 -u "${watch[0]}" line && [ "$line" != "Watches established." ]; do :; done
  kill -TERM $pid
  read -r -t 30 -u "${watch[0]}" _
  kill -KILL $pid 2>/dev/null
  kill "$watch_PID" 2>/dev/null; wait "$watch_PID" 2>/dev/null
  wait $pid 2>/dev/null
  ls saves/*.tmp > /dev/null 2>&1 && killed_in_write=$((killed_in_write + 1))
  if ! "$build/quarnel-tool" ship-info saves/Default.sts > info.txt 2>&1 || grep -q "WARN" info.txt; then
    bad=$((bad + 1)); cat info.txt
  fi
  # The next start removes what the kill left; check right after it begins.
  rm -f errors.txt
  "$build/quarnel" > stdout.txt 2>&1 &
  pid=$!
  for _ in $(seq 600); do grep -q "threading system" errors.txt 2>/dev/null && break; sleep 0.05; done
  ls saves/*.tmp > /dev/null 2>&1 && stale=$((stale + 1))
  kill -KILL $pid; wait $pid 2>/dev/null
done
echo "dir: $dir"
echo "cycles: $cycles"
echo "killed_during_a_write: $killed_in_write"
echo "corrupt_or_unloadable: $bad"
echo "stale_temporary_files_after_start: $stale"
