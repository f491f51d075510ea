#!/usr/bin/env python3
"""Writes fuzz/vorel.dict, the fuzzers' dictionary: every key and component or asset
type name of the documents under assets/ and tests/app/data/, the keys of the remote
configuration and of finger scripts, and numbers at the edges of what a reader takes.
Run it again when the documents gain keys: python3 fuzz/make_dict.py"""

import glob
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Keys that no document under assets/ holds: the remote configuration's, the finger
# scripts', the stored settings' and the template format's own.
EXTRA_KEYS = ["level_index", "interstitial_start_level", "rate_us_request_level", "interstitial_timer_cooldown",
              "gift_start_level", "gift_level_freq", "at", "press", "move", "drag", "release", "seconds", "finger",
              "Level", "Money", "overrides", "id", "objects", "fields", "children", "components"]
# Edges: out of a double's range, of a float's, of 32 bits, and the values no reader should trip on.
EDGE_TOKENS = ["1e400", "-1e400", "1e38", "3.5e38", "2147483647", "2147483648", "-2147483649", "4294967296",
               "9223372036854775807", "18446744073709551616", "-0", "0.0", "1e-45", "true", "false", "null",
               "[[[[", "]]]]", "{\"\":", "\"#ffffff\"", "\"#\""]


def walk(node, names):
    if isinstance(node, dict):
        for key, value in node.items():
            names.add(key)
            if key == "type" and isinstance(value, str):
                names.add(value)
            walk(value, names)
    elif isinstance(node, list):
        for value in node:
            walk(value, names)


def main():
    names = set(EXTRA_KEYS)
    files = glob.glob(os.path.join(ROOT, "assets", "**", "*.json"), recursive=True)
    files += glob.glob(os.path.join(ROOT, "tests", "app", "data", "*.json"))
    for path in sorted(files):
        with open(path, encoding="utf-8") as f:
            walk(json.load(f), names)
    with open(os.path.join(ROOT, "fuzz", "vorel.dict"), "w", encoding="utf-8") as out:
        out.write("# Written by fuzz/make_dict.py: keys and type names of the game's documents, and edge values.\n")
        for name in sorted(names):
            out.write('"\\"%s\\""\n' % name.replace("\\", "\\\\").replace('"', '\\"'))
        for token in EDGE_TOKENS:
            out.write('"%s"\n' % token.replace("\\", "\\\\").replace('"', '\\"'))


if __name__ == "__main__":
    main()
