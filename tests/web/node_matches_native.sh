#!/usr/bin/env bash
# The web build's runner, in Node, plays the 3-level autoplay exactly as the
# desktop program does: the same summary lines, the same transcript, the same
# exit code, and the same progress stored at the end.
#   node_matches_native.sh NATIVE_VOREL NODE [NODE_FLAGS...] VOREL_NODE_JS
set -uo pipefail
native=$1
shift
node_run=("$@")
if [ ! -x "$native" ]; then
  echo "no desktop vorel at $native to compare with: build it first (cmake --build build/dev --target vorel)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
# Runs one side: its standard output, standard error and exit code in $work/<side>.<run>.*.
play() {
  local side=$1 run=$2
  shift 2
  local data="$work/$side.data"
  mkdir -p "$data"
  "$@" --headless --autoplay --seed 1 --data-dir "$data" "${flags[@]}" \
    >"$work/$side.$run.out" 2>"$work/$side.$run.err"
  echo $? >"$work/$side.$run.code"
}
compare() {
  local what=$1
  if ! cmp -s "$work/native.$what" "$work/node.$what"; then
    echo "the Node run's $what differs from the desktop's:" >&2
    diff "$work/native.$what" "$work/node.$what" | head -20 >&2
    failed=1
  fi
}

# The summary lines of the README's play command, then the JSON lines of the same
# run on a player who has those three levels behind them.
for run in summary transcript; do
  case $run in
    summary) flags=(--levels 3 --summary) ;;
    transcript) flags=(--levels 2 --transcript) ;;
  esac
  play native "$run" "$native"
  play node "$run" "${node_run[@]}"
  for part in out err code; do compare "$run.$part"; done
done

# What both stored: the settings tool of each reads its own kind of file.
"$native" settings --data-dir "$work/native.data" >"$work/native.settings" 2>&1
"${node_run[@]}" settings --data-dir "$work/node.data" >"$work/node.settings" 2>&1
compare settings
if [ ! -s "$work/native.settings" ]; then
  echo "the desktop run stored no settings" >&2
  failed=1
fi

lines=$(wc -l <"$work/native.transcript.out")
if [ "$lines" -lt 100 ]; then
  echo "the transcript has only $lines lines: the runs did not play" >&2
  failed=1
fi
[ $failed -eq 0 ] && echo "Node and the desktop agree: summary, $lines transcript lines, exit codes, stored settings"
exit $failed
