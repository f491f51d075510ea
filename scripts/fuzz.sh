#!/usr/bin/env bash
# Builds the fuzzers of fuzz/ (clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer: the fuzz preset, only the fuzz programs) and runs each
# for SECONDS (default 60), one after the other, or FUZZ_JOBS of them at once.
#
#     scripts/fuzz.sh 20                  # every fuzzer for 20 s
#     FUZZ_JOBS=4 scripts/fuzz.sh 600     # four at a time, ten minutes each
#     FUZZERS="level_document" scripts/fuzz.sh 60
#
# Each fuzzer keeps its corpus in build/fuzz/corpus/NAME (grown run after run) and
# starts from seeds made from assets/ and fuzz/seeds/NAME. A crash leaves its input in
# build/fuzz/crashes/NAME/ and fails the script; once it is fixed, the input belongs
# in fuzz/regressions/NAME/, which the ordinary tests replay.
set -euo pipefail

seconds=${1:-60}
[[ "$seconds" =~ ^[0-9]+$ && "$seconds" -gt 0 ]] || { echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2; }
jobs=${FUZZ_JOBS:-1}
fuzzers=(${FUZZERS:-level_document remote_config settings_file finger_script level_play})
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# clang and its libFuzzer runtime, besides what every build needs.
"$root/scripts/deps.sh"
missing=()
command -v clang++ >/dev/null || missing+=(clang)
[ -f "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null || true)" ] || missing+=(libclang-rt-dev)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root=()
  [ "$(id -u)" -ne 0 ] && as_root=(sudo)
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "${missing[@]}"
fi

cmake --preset fuzz >/dev/null
cmake --build build/fuzz -j "${BUILD_JOBS:-3}" --target fuzzers

# Seeds: the documents of assets/ and the test levels, on one line each (shorter
# inputs mutate faster), and the hand-made seeds of fuzz/seeds/.
seeds=build/fuzz/seeds
rm -rf "$seeds"
mkdir -p "$seeds"
minify() {  # minify OUT_FOLDER FILE...
  local out=$1; shift
  mkdir -p "$out"
  python3 - "$out" "$@" <<'PY'
import json, os, sys
out = sys.argv[1]
for path in sys.argv[2:]:
    name = path.replace("/", "_")
    with open(path, encoding="utf-8") as f:
        text = json.dumps(json.load(f), separators=(",", ":"))
    with open(os.path.join(out, name), "w", encoding="utf-8") as f:
        f.write(text)
PY
}
minify "$seeds/level_document" assets/levels/*.json assets/prefabs/*/*.json tests/app/data/*.json
minify "$seeds/level_play" assets/levels/standin.json assets/levels/level01.json assets/levels/level09.json \
  tests/app/data/gate_run.json tests/app/data/cut_run.json tests/app/data/looks.json
for name in remote_config settings_file finger_script; do
  mkdir -p "$seeds/$name"
  cp fuzz/seeds/$name/* "$seeds/$name/"
done

declare -A options=(
  [level_document]="-max_len=65536 -timeout=10"
  [remote_config]="-max_len=4096 -timeout=10"
  [settings_file]="-max_len=32768 -timeout=10"
  [finger_script]="-max_len=4096 -timeout=10"
  [level_play]="-max_len=65536 -timeout=60"
)

# The settings store commits every change to disk; in memory the fuzzers run many times faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

run() {  # run NAME: one fuzzer for the time asked; its log in build/fuzz/logs/NAME.log
  local name=$1
  mkdir -p "build/fuzz/corpus/$name" "build/fuzz/crashes/$name" build/fuzz/logs
  rm -f "build/fuzz/logs/$name.found"
  # shellcheck disable=SC2086
  if build/fuzz/fuzz/fuzz_"$name" ${options[$name]} -max_total_time="$seconds" -dict=fuzz/vorel.dict \
       -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build/fuzz/crashes/$name/" \
       "build/fuzz/corpus/$name" "$seeds/$name" >"build/fuzz/logs/$name.log" 2>&1; then
    echo "fuzz $name: $(grep -E '^stat::number_of_executed_units' "build/fuzz/logs/$name.log" | awk '{print $2}') runs" \
         "in ${seconds} s, corpus $(find "build/fuzz/corpus/$name" -type f | wc -l) inputs, no finding"
  else
    touch "build/fuzz/logs/$name.found"
    echo "fuzz $name: FOUND A FAULT; see build/fuzz/logs/$name.log and build/fuzz/crashes/$name/" >&2
  fi
}

for name in "${fuzzers[@]}"; do
  [ -n "${options[$name]:-}" ] || { echo "no fuzzer called $name" >&2; exit 2; }
  run "$name" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait
failed=()
for name in "${fuzzers[@]}"; do
  [ -f "build/fuzz/logs/$name.found" ] && failed+=("$name")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzers with findings: ${failed[*]}" >&2
  exit 1
fi
