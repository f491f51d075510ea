#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go to the game.
# Without any: where there is a display (DISPLAY or WAYLAND_DISPLAY set) the game opens
# in a window for you to play with the mouse or a touch screen; where there is none, the
# good bot plays the first three levels headless for a new player (a data folder of its
# own, removed afterwards) and tells how each level goes; the game's info lines are left
# out so that the story reads, warnings and errors still show.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh dev
if [ $# -gt 0 ]; then
    exec build/dev/app/vorel "$@"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/dev/app/vorel
fi
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
build/dev/app/vorel --headless --autoplay --levels 3 --data-dir "$data" 2> >(grep -v '^info: ' >&2)
