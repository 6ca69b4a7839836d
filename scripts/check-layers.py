#!/usr/bin/env python3
"""Holds the tree's includes to its layers.

    scripts/check-layers.py              the repository this script lies in
    scripts/check-layers.py --root DIR   another checkout (the C++ files git tracks there)

The layers are the folders of RT_SUBDIRS in the root CMakeLists.txt, bottom up: the one place the
order is written. A file belongs to the longest listed folder its path starts with (util/windows
before util). The rules, each broken one printed as "file:line: what is wrong":
  1. An include lands in the file's own layer or in one listed before it; a test (a file in a tests/
     folder) may also include testsupport/.
  2. A header named *_p.h is one of its layer's insides: only files of that layer (its tests among
     them) and the benchmarks and fuzz targets (bench/, fuzz/) may include it.
  3. Every C++ file lies in a listed layer, and the table of layers in docs/LAYERS.md names the same
     folders in the same order.
Includes are read as `#include "path"`, rooted at the repository as the tree writes them; a path that
is no file of the tree (moc output, a header of the system) is passed over.
The answer is 1 when a rule is broken, 0 otherwise, so CI can refuse the change.
"""
import argparse
import re
import subprocess
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
LAYER_LIST = re.compile(r"set\(RT_SUBDIRS\b(.*?)\)", re.S)
INSIDE = re.compile(r"_p\.h$")
TEST = re.compile(r"(^|/)tests/")
HARNESS = ("bench/", "fuzz/")
TEST_SUPPORT = "testsupport"
LAYERS_DOC = "docs/LAYERS.md"
LAYERS_HEADING = "## Layers"


def layer_order(cmake_text):
    """The folders of RT_SUBDIRS, in their order (comments dropped)."""
    found = LAYER_LIST.search(cmake_text)
    if not found:
        return []
    body = re.sub(r"#[^\n]*", "", found.group(1))
    return body.split()


def documented_order(doc_text):
    """The folders that the rows of the table under the heading "## Layers" name first."""
    folders, inside = [], False
    for line in doc_text.splitlines():
        if line.startswith("## "):
            inside = line.startswith(LAYERS_HEADING)
            continue
        row = re.match(r"\|\s*`([^`]+)`", line)
        if inside and row:
            folders.append(row.group(1).rstrip("/"))
    return folders


def layer_of(path, layers):
    best = None
    for layer in layers:
        if (path == layer or path.startswith(layer + "/")) and (best is None or len(layer) > len(best)):
            best = layer
    return best


def check(root, files, layers, documented):
    """Every broken rule, as "file:line: what" texts. files are paths relative to root."""
    problems = []
    rank = {layer: i for i, layer in enumerate(layers)}
    if documented != layers:
        problems.append(f"{LAYERS_DOC}: its table of layers does not name the folders of RT_SUBDIRS in "
                        f"their order (CMakeLists.txt: {' '.join(layers)})")
    known = set(files)
    for path in files:
        own = layer_of(path, layers)
        if own is None:
            problems.append(f"{path}:1: lies in no layer of RT_SUBDIRS (CMakeLists.txt)")
            continue
        text = (root / path).read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or match.group(1) not in known:
                continue
            target = match.group(1)
            theirs = layer_of(target, layers)
            if theirs is None:
                continue  # reported as a file of its own
            if rank[theirs] > rank[own] and not (theirs == TEST_SUPPORT and TEST.search(path)):
                problems.append(f"{path}:{number}: includes {target}, which lies in {theirs}, "
                                f"a layer above {own}")
            if INSIDE.search(target) and theirs != own and not path.startswith(HARNESS):
                problems.append(f"{path}:{number}: includes {target}, one of the insides of {theirs}")
    return problems


def main():
    parser = argparse.ArgumentParser(description="Holds the tree's includes to its layers.")
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent,
                        help="the checkout to check (default: this repository)")
    args = parser.parse_args()
    root = args.root.resolve()
    files = subprocess.run(["git", "ls-files", "--", "*.cpp", "*.h"], check=True, capture_output=True,
                           text=True, cwd=root).stdout.split()
    layers = layer_order((root / "CMakeLists.txt").read_text(encoding="utf-8"))
    if not layers:
        print("CMakeLists.txt: no set(RT_SUBDIRS ...) list of layers", file=sys.stderr)
        return 1
    doc = root / LAYERS_DOC
    documented = documented_order(doc.read_text(encoding="utf-8")) if doc.exists() else []
    problems = check(root, files, layers, documented)
    for problem in problems:
        print(problem)
    sys.stdout.flush()
    if problems:
        print(f"{len(problems)} include(s) or list(s) against the layers: see the opening comment of "
              "scripts/check-layers.py.", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
