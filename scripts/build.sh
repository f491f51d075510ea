#!/usr/bin/env bash
# Configures and builds one preset (default: dev). In the environment,
# VOREL_BUILD_BENCH=OFF leaves the benchmarks out and VOREL_DEBUG_INFO=lines keeps
# only the line tables of the debug info (CI does both: it runs the tests only).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-dev}
options=()
[ -n "${VOREL_BUILD_BENCH:-}" ] && options+=("-DVOREL_BUILD_BENCH=$VOREL_BUILD_BENCH")
[ -n "${VOREL_DEBUG_INFO:-}" ] && options+=("-DVOREL_DEBUG_INFO=$VOREL_DEBUG_INFO")
cmake --preset "$preset" "${options[@]}" >/dev/null
cmake --build --preset "$preset"
