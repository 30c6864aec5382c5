#!/usr/bin/env python3
"""Counts the #include "X/..." lines of each folder under src/ by the folder they reach.

Usage: scripts/include-map.py [SRC_DIR]
Prints one row per including folder and one column per included folder; a count
above the diagonal of the layer order is a layer reaching upwards.
"""
import os
import re
import sys
from collections import defaultdict

src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
src = os.path.abspath(src)
pattern = re.compile(r'^\s*#\s*include\s+"([^"/]+(?:/[^"/]+)?)/')


def folder_of(path):
    rel = os.path.relpath(path, src).split(os.sep)
    # The engine's backends count as folders of their own.
    if rel[0] == "engine" and len(rel) > 2:
        return "engine/" + rel[1]
    if rel[0] == "services" and len(rel) > 2:
        return "services/" + rel[1]
    return rel[0]


def target_of(include):
    parts = include.split("/")
    if parts[0] in ("engine", "services") and len(parts) > 1 and os.path.isdir(os.path.join(src, parts[0], parts[1])):
        return parts[0] + "/" + parts[1]
    return parts[0]


counts = defaultdict(lambda: defaultdict(int))
for root, _, files in os.walk(src):
    for name in files:
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.join(root, name)
        here = folder_of(path)
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                m = re.match(r'^\s*#\s*include\s+"([^"]+)"', line)
                if not m or "/" not in m.group(1):
                    continue
                there = target_of(m.group(1))
                if there != here:
                    counts[here][there] += 1

folders = sorted(set(counts) | {t for row in counts.values() for t in row})
print("from \\ to".ljust(18) + "".join(t[:10].rjust(11) for t in folders))
for f in folders:
    print(f.ljust(18) + "".join((str(counts[f][t]) if counts[f][t] else ".").rjust(11) for t in folders))
