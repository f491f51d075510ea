#!/usr/bin/env bash
# Configures and builds one preset (default: dev). VOREL_BUILD_BENCH=OFF in the
# environment leaves the benchmarks out (CI does, since no test runs them).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
options=()
[ -n "${VOREL_BUILD_BENCH:-}" ] && options+=("-DVOREL_BUILD_BENCH=$VOREL_BUILD_BENCH")
cmake --preset "$preset" "${options[@]}" >/dev/null
cmake --build --preset "$preset"
