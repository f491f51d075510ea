#!/usr/bin/env bash
# Makes the README's pictures with `vorel --screenshot`: the good bot plays, and each
# picture is one moment of its run, drawn offscreen (no display needed), into
# docs/images/. Builds first unless given a vorel binary: scripts/screenshots.sh [VOREL]
set -euo pipefail
cd "$(dirname "$0")/.."
vorel=${1:-}
if [ -z "$vorel" ]; then
    scripts/deps.sh
    scripts/build.sh dev >/dev/null
    vorel=build/dev/app/vorel
fi
mkdir -p docs/images
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# name, game second, and the run's own options
shots=(
    "level-start 3.5"
    "gate 12.3"
    "cut 14.5 --debug-level assets/levels/level02.json"
    "bonus 38.5"
)
for shot in "${shots[@]}"; do
    read -r name at options <<<"$shot"
    rm -rf "${data:?}"/*
    # shellcheck disable=SC2086 # the options are words
    "$vorel" --screenshot "docs/images/$name.png" --at "$at" --size 540x960 --autoplay --seed 1 \
        --data-dir "$data" $options >/dev/null 2> >(grep -v '^info: ' >&2)
done
ls -l docs/images
