#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Give a preset (dev, asan) to pick the build.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
scripts/deps.sh
scripts/build.sh "$preset"
ctest --preset "$preset"
