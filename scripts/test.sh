#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Give a preset (dev, asan, web) to pick the build.
# `web` builds the game for WebAssembly and checks that the runner in Node prints
# what the desktop program prints; it builds the desktop program first if need be.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
scripts/deps.sh
if [ "$preset" = web ]; then
  cmake --preset dev >/dev/null
  cmake --build --preset dev --target vorel
fi
scripts/build.sh "$preset"
ctest --preset "$preset"
