#!/usr/bin/env bash
# Makes sure config/ holds everything the game reads. Generated content is
# written by the build (tools/gen_*); this adds what the build does not make.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mkdir -p config/text saves
for script in tools/prepare.d/*.sh; do
  [ -e "$script" ] || continue
  bash "$script" "$build"
done
