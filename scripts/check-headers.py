#!/usr/bin/env python3
"""Holds every public header to its face, as qtbase checks its headers.

    scripts/check-headers.py [--build DIR] [--jobs N]   the repository this script lies in
    scripts/check-headers.py --root DIR --build DIR      another checkout and its build
    scripts/check-headers.py HEADER...                   only these public headers

A public header is a tracked .h outside the test, benchmark, fuzz and test-support folders that is
not named *_p.h (a library's insides, see docs/CONVENTIONS.md). The rules, each broken one printed
as "file:line: what is wrong":
  1. A public header includes no header named *_p.h, unless the list ALLOWED (one pair a line: the
     public header, the inside, and after "#" why) names the pair. An entry that names no include of
     the tree, or gives no reason, is refused too, so the list stays short and true.
  2. A public header compiles on its own: a file that includes only it compiles with the flags of
     its library's own sources (the compile command of the .cpp beside it with its name, else of
     another source in its folder or the nearest folder above), warnings as errors where the build
     has them. A header whose own .cpp includes it before anything else (comments aside) is that
     file already: the build compiles it on its own, with those very flags, so the script leaves it
     to the build (CI builds every source with warnings as errors) and compiles only the others.
     Where the build compiles sources in unity batches, only the first source of a batch is
     compiled with nothing before it: the headers of the others are compiled here.
     That keeps the check to seconds, where compiling every header again cost minutes. The files
     and their objects lie in BUILD/headers-alone/; through ccache, when it is there, a header that
     did not change since it last compiled costs nothing the next time.
The flags come from BUILD/compile_commands.json; without one, BUILD is configured first with the
asan preset (or the preset named by --preset). The answer is 1 when a rule is broken, 0 otherwise,
so CI can refuse the change.
"""
import argparse
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ALLOWED = "scripts/private-includes.allowed"
NOT_PUBLIC = re.compile(r"(^|/)(tests|bench|fuzz|testsupport)/|_p\.h$")
PRIVATE_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]*_p\.h)[>"]')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
# What a compile command writes or reads besides its flags: dropped, with the value they take.
# CMake's unity batches: a generated file that includes the batch's sources by their full paths.
UNITY_BATCH = re.compile(r"^unity_\d+_cxx\.cxx$")
UNITY_INCLUDE = re.compile(r'^#include "([^"]+)"$', re.M)
OUTPUT_OPTIONS = {"-o": 1, "-c": 0, "-MD": 0, "-MMD": 0, "-MT": 1, "-MF": 1, "-MQ": 1}
LAUNCHERS = {"ccache", "sccache"}
MAX_ERROR_LINES = 12


def read_allowed(text):
    """The pairs of the list as {(header, inside): line number}, and the lines it cannot read."""
    pairs, bad = {}, []
    for number, line in enumerate(text.splitlines(), 1):
        body, _, reason = line.partition("#")
        words = body.split()
        if not words:
            continue
        if len(words) != 2 or not reason.strip():
            bad.append((number, line))
            continue
        pairs[(words[0], words[1])] = number
    return pairs, bad


def private_includes(text):
    """The insides a header includes, as (line, path)."""
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        match = PRIVATE_INCLUDE.match(line)
        if match:
            found.append((number, match.group(1)))
    return found


def check_private(root, headers, allowed_text):
    """Rule 1 over `headers` (paths relative to root), as "file:line: what" texts."""
    problems = []
    allowed, bad = read_allowed(allowed_text)
    for number, line in bad:
        problems.append(f"{ALLOWED}:{number}: not \"<public header> <inside>  # why\": {line.strip()}")
    used = set()
    for header in headers:
        text = (root / header).read_text(encoding="utf-8", errors="replace")
        for number, inside in private_includes(text):
            if (header, inside) in allowed:
                used.add((header, inside))
            else:
                problems.append(f"{header}:{number}: a public header includes {inside}, one of the insides "
                                f"(not in {ALLOWED})")
    for header, inside in sorted(set(allowed) - used, key=allowed.get):
        problems.append(f"{ALLOWED}:{allowed[(header, inside)]}: {header} does not include {inside} (or is "
                        "no public header): drop the entry")
    return problems


def command_words(entry):
    """The words of a compile_commands.json entry, with the source, the output and a launcher dropped."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    if words and Path(words[0]).name in LAUNCHERS:
        words = words[1:]
    kept, skip = [], 0
    source = entry["file"]
    for word in words[1:]:
        if skip:
            skip -= 1
        elif word in OUTPUT_OPTIONS:
            skip = OUTPUT_OPTIONS[word]
        elif word == source or Path(entry["directory"], word) == Path(source):
            continue
        else:
            kept.append(word)
    return [words[0]] + kept


def flags_source(header, sources):
    """The source whose compile command a header borrows: the .cpp beside it with its name, else the
    first production source of its folder, else of the nearest folder above. None when there is none.
    sources maps paths relative to the root to compile_commands.json entries."""
    own = header[:-2] + ".cpp"
    if own in sources:
        return own
    folder = Path(header).parent
    while True:
        beside = sorted(s for s in sources if Path(s).parent == folder and not NOT_PUBLIC.search(s))
        if beside:
            return beside[0]
        if folder == folder.parent:
            return None
        folder = folder.parent


def opens_with(source_text, header):
    """True when the source's first line, comments and blank lines aside, includes `header` (as
    the tree writes includes, rooted at the repository): compiling the source then compiles the
    header on its own first."""
    for line in COMMENT.sub("", source_text).splitlines():
        if line.strip():
            match = INCLUDE.match(line)
            return bool(match) and match.group(1) == header
    return False


def compile_alone(header, entry, folder, launcher):
    """None when a file that includes only `header` compiles, else the compiler's first lines. The
    file and its object are written under `folder`."""
    source = folder / (header + ".cpp")
    source.parent.mkdir(parents=True, exist_ok=True)
    text = f'#include "{header}"\n'
    if not source.exists() or source.read_text(encoding="utf-8") != text:
        source.write_text(text, encoding="utf-8")
    words = launcher + command_words(entry) + ["-c", str(source), "-o", str(source) + ".o"]
    run = subprocess.run(words, capture_output=True, text=True, cwd=entry["directory"])
    if run.returncode == 0 and not run.stderr.strip():
        return None
    lines = (run.stderr or run.stdout).strip().splitlines()
    return "\n".join("    " + line for line in lines[:MAX_ERROR_LINES])


def compiled_sources(root, entries):
    """The tree's sources, each with the compile_commands.json entry that compiles it, and the set
    of those that nothing comes before in their compiler run: a source compiled alone, or the first
    of a unity batch (a batch's entry is its generated file, which includes its sources in order)."""
    sources, first = {}, set()
    for entry in entries:
        path = Path(entry["directory"], entry["file"]).resolve()
        batch = UNITY_INCLUDE.findall(path.read_text(encoding="utf-8")) if UNITY_BATCH.search(path.name) else [path]
        for place, included in enumerate(Path(p).resolve() for p in batch):
            if included.is_relative_to(root):
                relative = included.relative_to(root).as_posix()
                sources[relative] = entry
                if place == 0:
                    first.add(relative)
    return sources, first


def check_compiles(root, headers, entries, folder, jobs):
    """Rule 2 over `headers`, as "file:line: what" texts (with the compiler's words below each); the
    files that include one header each are written under `folder`."""
    sources, opens_batch = compiled_sources(root, entries)
    problems = []
    work = []
    for header in headers:
        own = header[:-2] + ".cpp"
        if own in opens_batch and opens_with((root / own).read_text(encoding="utf-8", errors="replace"), header):
            continue  # the build compiles it on its own
        source = flags_source(header, sources)
        if source is None:
            problems.append(f"{header}:1: no compile command in or above its folder to borrow flags from")
        else:
            work.append((header, sources[source]))
    launcher = [shutil.which("ccache")] if shutil.which("ccache") else []
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        done = pool.map(lambda w: compile_alone(w[0], w[1], folder, launcher), work)
        for (header, _), error in zip(work, done):
            if error is not None:
                problems.append(f"{header}:1: does not compile on its own:\n{error}")
    return problems


def public_headers(root):
    files = subprocess.run(["git", "ls-files", "--", "*.h"], check=True, capture_output=True, text=True,
                           cwd=root).stdout.split()
    return [f for f in files if not NOT_PUBLIC.search(f)]


def main():
    parser = argparse.ArgumentParser(description="Holds every public header to its face.")
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent,
                        help="the checkout to check (default: this repository)")
    parser.add_argument("--build", type=Path, help="the build folder whose compile commands lend "
                        "the flags (default: ROOT/build/PRESET)")
    parser.add_argument("--preset", default="asan", help="the preset that configures a build folder "
                        "without compile commands (default: asan)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="compilers at a time")
    parser.add_argument("--list-only", action="store_true", help="rule 1 only: compile nothing")
    parser.add_argument("headers", nargs="*", help="only these public headers (paths from the root)")
    args = parser.parse_args()
    root = args.root.resolve()
    headers = public_headers(root)
    if args.headers:
        headers = [h for h in headers if h in args.headers]
    allowed = root / ALLOWED
    problems = check_private(root, headers, allowed.read_text(encoding="utf-8") if allowed.exists() else "")
    if not args.list_only:
        build = (args.build or root / "build" / args.preset).resolve()
        database = build / "compile_commands.json"
        if not database.exists():
            subprocess.run(["cmake", "--preset", args.preset, "-B", str(build)], cwd=root, check=True,
                           stdout=subprocess.DEVNULL)
        entries = json.loads(database.read_text(encoding="utf-8"))
        problems += check_compiles(root, headers, entries, build / "headers-alone", max(args.jobs, 1))
    return report(problems, "public header(s) or list entries against the rules", "check-headers.py")


def report(problems, what, script):
    """Prints the problems, one a line, and a count of them on stderr; the answer for CI: 1 when
    there is any, else 0. The layer check reports through it too."""
    for problem in problems:
        print(problem)
    sys.stdout.flush()
    if problems:
        print(f"{len(problems)} {what}: see the opening comment of scripts/{script}.", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
