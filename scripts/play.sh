#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh dev
[ $# -gt 0 ] || set -- --headless --transcript --seconds 12
exec build/dev/app/vorel "$@"
