#!/usr/bin/env bash
# Makes the pictures of the README and docs/ui.md with `vorel --screenshot`: each
# picture is one moment of a run (the good bot playing, or a finger script, or the
# start tap alone, which wins level 1 on the centre line and leaves its claim panel
# open), drawn offscreen (no display needed), into docs/images/.
# Builds first unless given a vorel binary: scripts/screenshots.sh [VOREL] [SIZE]
# (SIZE, e.g. 390x844 or 1170x2532, draws every picture at that size into
# /tmp/vorel-shots-SIZE instead, to look at a phone's shape).
set -euo pipefail
cd "$(dirname "$0")/.."
vorel=${1:-}
size=${2:-540x960}
if [ -z "$vorel" ]; then
    scripts/deps.sh
    scripts/build.sh dev >/dev/null
    vorel=build/dev/app/vorel
fi
out=docs/images
[ "$size" = 540x960 ] || out="/tmp/vorel-shots-$size"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# name, game second, the stored level to start from (- for a new player), and the run's own options
shots=(
    "level-start 3.5 - --autoplay"
    "gate 12.3 - --autoplay"
    "cut 14.5 - --autoplay --debug-level assets/levels/level02.json"
    "bonus 38.5 - --autoplay"
    "splash 1.5 - --autoplay"
    "control 3.9 - --tap none"
    "hud 20.3 - --autoplay"
    "evaluation 41.2 -"
    "claim 44.6 -"
    "gift 43.4 -"
    "unlock 47.2 2"
    "fail 23.4 - --fingers scripts/shots/fail-steer.json --debug-level assets/levels/level04.json"
    "advert 42.9 - --ads player --fingers scripts/shots/claim-tap.json"
)
for shot in "${shots[@]}"; do
    read -r name at level options <<<"$shot"
    rm -rf "${data:?}"/*
    [ "$level" = - ] || "$vorel" settings set Level "$level" --data-dir "$data" >/dev/null
    # shellcheck disable=SC2086 # the options are words
    "$vorel" --screenshot "$out/$name.png" --at "$at" --size "$size" --seed 1 \
        --data-dir "$data" $options >/dev/null 2> >(grep -v '^info: \|Bad level config' >&2)
done
ls -l "$out"
