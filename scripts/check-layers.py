#!/usr/bin/env python3
"""Holds the tree's includes to its layers and to what each target links.

    scripts/check-layers.py               configures a throwaway build of the repository to learn its targets
    scripts/check-layers.py BUILD         asks a build folder that is already configured (BUILD is configured again)
    scripts/check-layers.py --root DIR    another checkout (the C++ files git tracks there)

The layers are the folders of RT_SUBDIRS in the root CMakeLists.txt, bottom up: the one place the
order is written. A file belongs to the longest listed folder its path starts with. The rules, each
broken one printed as "file:line: what is wrong":
  1. An include lands in the file's own layer or in one listed before it; a test (a file in a tests/
     folder) may also include testsupport/.
  2. A header named *_p.h is one of its layer's insides: only files of that layer (its tests among
     them) and the benchmarks and fuzz targets (bench/, fuzz/) may include it.
  3. Every C++ file lies in a listed layer, and the table of layers in docs/LAYERS.md names the same
     folders in the same order.
  4. An include lands in a file of a target that the including file's target may use: its own, those
     it links publicly or privately, and what those link publicly, onwards. CMake itself says which:
     the script asks it through its File API (the codemodel of a configured build), whose list of the
     targets each target depends on to link is exactly that set; a static library's private links
     are in it too, as they go on the link line of whatever links it (only tests' helpers are static).
  5. testsupport/ and the tests/ folders are open to tests (targets built from those folders only),
     benchmarks and fuzz targets; never to a library or program that ships.
  6. A public header includes no inside (*_p.h) unless scripts/private-includes.allowed names the
     pair: the first rule of scripts/check-headers.py, read from there, without its compiling.
A file belongs to the targets that compile it. A header belongs to those of the source with its name
beside it (Name.cpp for Name.h and Name_p.h), else to the libraries that compile a source of its
folder. A header of testsupport/ or of a tests/ folder without a source of its own is a test helper:
each test that includes it compiles it, so its own includes are checked against each of those tests.
Includes are read as `#include "path"`, rooted at the repository as the tree writes them; a path that
is no file of the tree (moc output, a header of the system) is passed over.
Without BUILD the throwaway build turns every kind of target on (tests, benchmarks, and fuzz targets
where clang is found). A BUILD that leaves a kind out (the asan preset builds no benchmark) cannot
place the files only those targets compile: they are named on stderr and not held to rule 4.
The answer is 1 when a rule is broken, 0 otherwise, so CI can refuse the change.
"""
import argparse
import contextlib
import importlib.util
import json
import posixpath
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
LAYER_LIST = re.compile(r"set\(RT_SUBDIRS\b(.*?)\)", re.S)
INSIDE = re.compile(r"_p\.h$")
TEST = re.compile(r"(^|/)tests/")
HARNESS = ("bench/", "fuzz/")
TEST_SUPPORT = "testsupport"
LAYERS_DOC = "docs/LAYERS.md"
LAYERS_HEADING = "## Layers"

QUERY = Path(".cmake/api/v1/query/codemodel-v2")
REPLY = Path(".cmake/api/v1/reply")
# The kinds of target a build may leave out, by the cache option that turns them on.
KINDS = ("RT_BUILD_TESTS", "RT_BUILD_BENCH", "RT_BUILD_FUZZ")
LINKED = {"SHARED_LIBRARY", "STATIC_LIBRARY", "OBJECT_LIBRARY", "INTERFACE_LIBRARY"}
LIBRARIES = LINKED | {"MODULE_LIBRARY"}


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


def includes(root, path, known):
    """The includes of path that name a file of the tree, as (line number, included path)."""
    text = (root / path).read_text(encoding="utf-8", errors="replace")
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE.match(line)
        if match and match.group(1) in known:
            yield number, match.group(1)


def check(root, files, layers, documented):
    """Rules 1 to 3: every broken one, as "file:line: what" texts. files are paths relative to root."""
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
        for number, target in includes(root, path, known):
            theirs = layer_of(target, layers)
            if theirs is None:
                continue  # reported as a file of its own
            if rank[theirs] > rank[own] and not (theirs == TEST_SUPPORT and TEST.search(path)):
                problems.append(f"{path}:{number}: includes {target}, which lies in {theirs}, "
                                f"a layer above {own}")
            if INSIDE.search(target) and theirs != own and not path.startswith(HARNESS):
                problems.append(f"{path}:{number}: includes {target}, one of the insides of {theirs}")
    return problems


def load_check_headers():
    """The header check's script as a module: its rule on insides and its report serve here too."""
    spec = importlib.util.spec_from_file_location("check_headers", Path(__file__).with_name("check-headers.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


check_headers = load_check_headers()


def faces(root, files):
    """Rule 6, as check-headers.py words it: the public headers among files that include an inside
    outside the list, and the list's entries that name no such include."""
    headers = [f for f in files if f.endswith(".h") and not check_headers.NOT_PUBLIC.search(f)]
    allowed = root / check_headers.ALLOWED
    listed = allowed.read_text(encoding="utf-8") if allowed.exists() else ""
    return check_headers.check_private(root, headers, listed)


# Rules 4 and 5: the targets as CMake knows them.

class BuildError(Exception):
    pass


class Target:
    def __init__(self, name, kind, folder, sources, links):
        self.name, self.kind, self.folder = name, kind, folder
        self.sources, self.links = sources, links


def configure(root, build, options=()):
    """Runs CMake's configure step on build with the codemodel query in place (no compiling)."""
    query = build / QUERY
    query.parent.mkdir(parents=True, exist_ok=True)
    query.touch()
    run = subprocess.run(["cmake", "-S", str(root), "-B", str(build), *options], capture_output=True,
                         text=True)
    if run.returncode != 0:
        raise BuildError(f"cmake could not configure {build}:\n{run.stdout}{run.stderr}")


def throwaway_options():
    """Every kind of target: the tests, the benchmarks, and the fuzz targets, which need clang."""
    options = ["-DRT_BUILD_TESTS=ON", "-DRT_BUILD_BENCH=ON", "-Wno-dev"]
    if shutil.which("ninja"):
        options += ["-G", "Ninja"]
    if shutil.which("clang++"):
        options += ["-DCMAKE_CXX_COMPILER=clang++", "-DRT_BUILD_FUZZ=ON"]
    return options


@contextlib.contextmanager
def configured(root, build):
    """A configured build folder of root: build itself, or a throwaway one when build is None."""
    if build is None:
        with tempfile.TemporaryDirectory(prefix="check-layers-") as folder:
            configure(root, Path(folder), throwaway_options())
            yield Path(folder)
        return
    if not (build / "CMakeCache.txt").is_file():
        raise BuildError(f"{build} is no configured build folder (configure it first, e.g. "
                         "cmake --preset asan, or give none for a throwaway one)")
    configure(root, build)
    yield build


def read_json(path):
    return json.loads(path.read_text(encoding="utf-8"))


def codemodel(build):
    """The build's codemodel (CMake's File API reply), the folder of the reply, and the source and
    build folders it names."""
    reply = build / REPLY
    indexes = sorted(reply.glob("index-*.json"))
    if not indexes:
        raise BuildError(f"{build}: CMake wrote no File API reply")
    entry = read_json(indexes[-1]).get("reply", {}).get("codemodel-v2", {})
    if "jsonFile" not in entry:
        raise BuildError(f"{build}: no codemodel in CMake's reply ({entry.get('error', 'not asked')})")
    model = read_json(reply / entry["jsonFile"])
    return model, reply, Path(model["paths"]["source"]).resolve(), Path(model["paths"]["build"]).resolve()


def tree_path(item, source, built):
    """A target's source as a path relative to the tree, or None for a generated one or one that the
    build writes (its unity batches and precompiled headers, inside the tree when the build is
    build/<preset>)."""
    path = Path(item["path"])
    where = (path if path.is_absolute() else source / path).resolve()
    if item.get("isGenerated") or source not in where.parents or built in where.parents:
        return None
    return where.relative_to(source).as_posix()


def read_targets(build):
    """The targets of the build's codemodel (utilities left out): their sources in the tree and the
    libraries each one links, onwards as CMake links."""
    model, reply, source, built = codemodel(build)
    raw = {t["id"]: read_json(reply / t["jsonFile"]) for t in model["configurations"][0]["targets"]}
    targets = {}
    for data in raw.values():
        if data["type"] == "UTILITY":
            continue
        sources = {path for path in (tree_path(item, source, built) for item in data.get("sources", [])) if path}
        links = {raw[d["id"]]["name"] for d in data.get("dependencies", []) if raw[d["id"]]["type"] in LINKED}
        targets[data["name"]] = Target(data["name"], data["type"], data["paths"]["source"], sources, links)
    return targets


def left_out(build):
    """The kinds of target the build's cache turns off (RT_BUILD_BENCH and the like)."""
    cache = (build / "CMakeCache.txt").read_text(encoding="utf-8", errors="replace")
    return [kind for kind in KINDS
            if re.search(rf"^{kind}:BOOL=(OFF|FALSE|NO|0|N)\s*$", cache, re.M | re.I)]


def is_test_file(path):
    return path.startswith(TEST_SUPPORT + "/") or bool(TEST.search(path))


def plural(names, one, many):
    return f"{', '.join(sorted(names))} {one if len(names) == 1 else many}"


class LinkCheck:
    """Rules 4 and 5 over one tree: where each file belongs and what each target may include."""

    def __init__(self, root, files, targets):
        self.root, self.known = root, set(files)
        self.compiled, self.libraries_in, self.programs_in = {}, {}, {}
        for target in targets.values():
            for path in target.sources:
                self.compiled.setdefault(path, set()).add(target.name)
                into = self.libraries_in if target.kind in LIBRARIES else self.programs_in
                into.setdefault(posixpath.dirname(path), set()).add(target.name)
        self.reach = {name: {name} | target.links for name, target in targets.items()}
        self.shipped = {name for name, target in targets.items() if self.ships(target)}
        self.problems, self.unplaced = [], []

    @staticmethod
    def ships(target):
        if (target.folder + "/").startswith(HARNESS):
            return False
        return not (target.sources and all(is_test_file(path) for path in target.sources))

    def own_source(self, path):
        """The source compiled beside a header with its name, if any."""
        source = re.sub(r"(_p)?\.h$", ".cpp", path)
        return source if path.endswith(".h") and source in self.compiled else None

    def is_test_helper(self, path):
        return path.endswith(".h") and is_test_file(path) and self.own_source(path) is None

    def owners(self, path):
        """The targets a file belongs to, and whether each of them compiles it (else it belongs to
        one of them, by its folder)."""
        if path in self.compiled:
            return self.compiled[path], True
        if self.own_source(path):
            return self.compiled[self.own_source(path)], True
        if not path.endswith(".h"):
            return set(), True
        folder = posixpath.dirname(path)
        return self.libraries_in.get(folder) or self.programs_in.get(folder, set()), False

    def run(self, files):
        for path in files:
            if self.is_test_helper(path):
                continue  # checked where it is included
            own, every = self.owners(path)
            if not own:
                self.unplaced.append(path)
                continue
            self.check_file(path, own, every, path, {path})
        return list(dict.fromkeys(self.problems)), self.unplaced

    def check_file(self, path, own, every, through, seen):
        """The includes of path for its targets own (through: the file they compile it in)."""
        via = "" if path == through else f" (in {through})"
        for number, target in includes(self.root, path, self.known):
            where = f"{path}:{number}: includes {target}"
            if is_test_file(target) and own & self.shipped:
                self.problems.append(f"{where}, which is open to tests only, into "
                                     f"{plural(own & self.shipped, 'which ships', 'which ship')}{via}")
                continue
            if self.is_test_helper(target):
                if target not in seen:
                    seen.add(target)
                    self.check_file(target, own, every, through, seen)
                continue
            theirs, _ = self.owners(target)
            if not theirs:
                continue  # reported as a file of its own
            missing = {name for name in own if not self.reach[name] & theirs}
            if missing and (every or missing == own):
                self.problems.append(f"{where} ({', '.join(sorted(theirs))}), which "
                                     f"{plural(missing, 'does not link', 'do not link')}{via}")


def check_links(root, files, targets):
    """Rules 4 and 5: the broken ones as "file:line: what", and the files no target compiles."""
    return LinkCheck(root, files, targets).run(files)


def tree_arguments(description):
    """The command line of a check that asks CMake for the targets (a build folder or none, and
    --root), with the checkout's root and the C++ files git tracks there."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("build", nargs="?", type=Path,
                        help="a configured build folder to ask (default: a throwaway one)")
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent,
                        help="the checkout to check (default: this repository)")
    args = parser.parse_args()
    root = args.root.resolve()
    files = subprocess.run(["git", "ls-files", "--", "*.cpp", "*.h"], check=True, capture_output=True,
                           text=True, cwd=root).stdout.split()
    return args, root, files


def main():
    args, root, files = tree_arguments("Holds the tree's includes to its layers and links.")
    layers = layer_order((root / "CMakeLists.txt").read_text(encoding="utf-8"))
    if not layers:
        print("CMakeLists.txt: no set(RT_SUBDIRS ...) list of layers", file=sys.stderr)
        return 1
    doc = root / LAYERS_DOC
    documented = documented_order(doc.read_text(encoding="utf-8")) if doc.exists() else []
    problems = check(root, files, layers, documented) + faces(root, files)
    try:
        with configured(root, args.build.resolve() if args.build else None) as build:
            targets, off = read_targets(build), left_out(build)
    except BuildError as error:
        print(error, file=sys.stderr)
        return 1
    linked, unplaced = check_links(root, files, targets)
    problems += linked
    if off:
        if unplaced:
            folders = sorted({posixpath.dirname(path) + "/" for path in unplaced})
            print(f"{len(unplaced)} file(s) not held to the links, as the build leaves out {', '.join(off)} "
                  f"(give no build folder for every kind): in {' '.join(folders)}", file=sys.stderr)
    else:
        problems += [f"{path}:1: is compiled by no target of the build, nor is a source of its folder"
                     for path in unplaced]
    return check_headers.report(problems, "include(s) or list(s) against the layers or the links",
                                "check-layers.py")


if __name__ == "__main__":
    sys.exit(main())
