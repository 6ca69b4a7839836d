#!/usr/bin/env python3
"""Refuses a file-local name that two files of one target share.

    scripts/check-file-locals.py               configures a throwaway build of the repository to learn its targets
    scripts/check-file-locals.py BUILD         asks a build folder that is already configured (BUILD is configured again)
    scripts/check-file-locals.py --root DIR    another checkout

The build compiles each target's sources in unity batches: one compiler run includes several of
them, one after the other, so what a file keeps to itself is seen by the files after it in its
batch. Two files that declare the same file-local name then stop compiling (a redefinition) or,
worse, compile with one file's calls bound to the other's function (an overload taking a base class
the nearer match), and which files share a batch changes whenever a file is added. So a target's
files never share a file-local name, whichever batches they fall in.

A file-local name is one declared at namespace scope with internal linkage: anything in an anonymous
namespace (a function, variable, type, alias, or an unscoped enum's values), a function or variable
declared `static`, and a `const` or `constexpr` variable neither `extern` nor `inline`. Names in
different named namespaces differ (`grid::kLimit` is not `kLimit`); operators are left out, as their
operands choose them. The files of a target are the sources it compiles in its batches (CMake's
File API says which: a source kept out of the batches, SKIP_UNITY_BUILD_INCLUSION, is compiled on
its own; in a build without batches every source counts) and the headers of the tree they include,
onwards, as `#include "path"` rooted at the repository. A header included by two files is one
declaration, not two.

Each shared name is printed as "file:line: what", with a line for each further file that declares
it. The answer is 1 when a target's files share a name, 0 otherwise, so CI can refuse the change. Without BUILD the throwaway
build turns every kind of target on, as scripts/check-layers.py configures it.
"""
import importlib.util
import re
import subprocess
import sys
from pathlib import Path

# One token of C++ (comments and preprocessor lines are dropped, literals kept as one token).
TOKEN = re.compile(r"""
    (?P<skip>//[^\n]*|/\*.*?\*/|^[ \t]*\#(?:\\\n|[^\n])*)
  | (?P<literal>R"(?P<delimiter>[^()\\\s]{0,16})\(.*?\)(?P=delimiter)"
      | (?:u8|u|U|L)?"(?:\\.|[^"\\\n])*" | (?:u8|u|U|L)?'(?:\\.|[^'\\\n])*')
  | (?P<word>[A-Za-z_]\w*)
  | (?P<number>\.?\d(?:[eEpP][+-]|[\w.'])*)
  | (?P<symbol>::|\S)
""", re.M | re.S | re.X)
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
OPEN = {"(": ")", "[": "]", "{": "}"}
TYPE_KEYWORDS = {"class", "struct", "union", "enum"}
# Words that stand before a parenthesis without naming what is declared.
NOT_NAMES = {"decltype", "alignas", "noexcept", "sizeof", "alignof", "__attribute__", "__declspec",
             "requires", "throw", "const", "volatile", "constexpr", "static", "inline", "extern",
             "auto", "unsigned", "signed", "int", "long", "short", "char", "bool", "void", "double",
             "float", "explicit", "typename", "mutable", "thread_local"}


def tokens(text):
    """The tokens of a C++ text as (word, line), comments and preprocessor lines left out."""
    line, at = 1, 0
    for match in TOKEN.finditer(text):
        line += text.count("\n", at, match.start())
        at = match.start()
        if match.lastgroup != "skip":
            yield (match.group(0) if match.lastgroup != "literal" else '""'), line


def is_word(token):
    return bool(re.match(r"[A-Za-z_]\w*$", token))


def is_macro_call(words, at):
    """True when words[at] names a macro used as a statement of its own (Q_DECLARE_METATYPE(X)):
    a word in capitals followed by its arguments."""
    return words[at][0].isupper() and at + 1 < len(words) and words[at + 1][0] == "("


def skip_group(words, at):
    """The index after the bracketed group that opens at words[at]."""
    depth = 0
    for index in range(at, len(words)):
        token = words[index][0]
        if token in OPEN:
            depth += 1
        elif token in OPEN.values():
            depth -= 1
            if depth == 0:
                return index + 1
    return len(words)


def skip_angles(words, at):
    """The index after the <...> group that opens at words[at] (a template's arguments)."""
    depth, index = 0, at
    while index < len(words):
        token = words[index][0]
        if token in OPEN:
            index = skip_group(words, index)
            continue
        if token in (";", "{"):
            return index
        depth += {"<": 1, ">": -1}.get(token, 0)
        index += 1
        if depth == 0:
            return index
    return index


def strip_prefix(words):
    """The statement without what stands before the declaration proper: macros used as statements,
    template headers and attributes."""
    at = 0
    while at < len(words):
        if words[at][0] == "template" and at + 1 < len(words) and words[at + 1][0] == "<":
            at = skip_angles(words, at + 1)
        elif words[at][0] == "[" and at + 1 < len(words) and words[at + 1][0] == "[":
            at = skip_group(words, at)
        elif is_macro_call(words, at):
            at = skip_group(words, at + 1)
        else:
            break
    return words[at:]


def declared(words):
    """What a statement at namespace scope declares: (name, line, internal) or None. internal says
    whether the declaration alone gives the name internal linkage (static, or a const object), as
    an anonymous namespace does anyway."""
    words = strip_prefix(words)
    if not words:
        return None
    first = words[0][0]
    if first in ("using", "typedef"):
        return declared_alias(words)
    if first in ("static_assert", "namespace", "friend", "extern", "export", "asm"):
        return None
    for index, (word, _) in enumerate(words):
        if word in ("(", "=", "{", ";"):
            break
        if word in TYPE_KEYWORDS:
            return declared_type(words, index)
    return declared_object(words)


def declared_alias(words):
    if words[0][0] == "using":
        if len(words) > 2 and is_word(words[1][0]) and words[2][0] == "=":
            return words[1][0], words[1][1], False
        return None  # a using-declaration or using-directive names nothing new
    names = [(w, line) for w, line in words if is_word(w)]
    return (names[-1][0], names[-1][1], False) if names else None


def declared_type(words, index):
    """A class, struct, union or enum defined or declared: its name, or None for one without a name
    (or a specialisation, which names nothing new)."""
    at = index + 1
    while at < len(words) and words[at][0] in ("class", "struct", "["):
        at = skip_group(words, at) if words[at][0] == "[" else at + 1
    if at < len(words) and is_word(words[at][0]):
        following = words[at + 1][0] if at + 1 < len(words) else ";"
        if following in (";", ":", "final"):
            return words[at][0], words[at][1], False
    return None


def declared_object(words):
    """A function or variable: the last unqualified word before the first "(", "=", "[", "{" or ";"
    at the statement's top level (a parenthesis after a word that names nothing, as decltype's, is
    passed over)."""
    at, name = 0, None
    while at < len(words):
        word = words[at][0]
        if word == "operator":
            return None
        if word in ("=", "{", ";", ":") or (word in ("(", "[") and name is not None):
            break
        if word in ("(", "["):
            at = skip_group(words, at)
            continue
        if word == "<":
            at = skip_angles(words, at)
            continue
        if is_word(word):
            qualified = (at > 0 and words[at - 1][0] == "::") or (at + 1 < len(words) and words[at + 1][0] == "::")
            name = None if qualified or word in NOT_NAMES else (word, words[at][1], at)
        at += 1
    if name is None:
        return None
    function = at < len(words) and words[at][0] == "("
    before = [w for w, _ in words[:name[2]]]
    # A const object, not a pointer or reference to one: the const after the last * or &.
    pointed = max((i for i, w in enumerate(before) if w in ("*", "&", "&&")), default=-1)
    const = "constexpr" in before or "const" in before[pointed + 1:]
    internal = "static" in before or (not function and const and not {"extern", "inline"} & set(before))
    return name[0], name[1], internal


def enumerators(body):
    """The values an unscoped enum's body declares."""
    names, depth, expect = [], 0, True
    for word, line in body:
        if word in OPEN:
            depth += 1
        elif word in OPEN.values():
            depth -= 1
        elif depth == 0 and word == ",":
            expect = True
        elif depth == 0 and expect and is_word(word):
            names.append((word, line))
            expect = False
    return names


class Scanner:
    """Walks a file's tokens and keeps the file-local names it declares, each as
    (namespace path, name) -> first line."""

    def __init__(self, text):
        self.words = list(tokens(text))
        self.names = {}

    def scan(self):
        at = 0
        while at < len(self.words):
            at = self.walk(at, (), False)  # a stray closing brace ends a walk early
        return self.names

    def walk(self, at, path, anonymous):
        """Reads the namespace body that starts at words[at] up to its closing brace; the index
        after it. A declaration's body in braces (a function's, a class's, an initializer) ends the
        statement: what follows it up to a ";" is read as a statement of its own."""
        statement, depth = [], 0
        while at < len(self.words):
            word = self.words[at][0]
            if word == "{" and depth > 0:  # a braced value among parameters or arguments
                end = skip_group(self.words, at)
                statement += self.words[at:end]
                at = end
                continue
            depth += {"(": 1, "[": 1, ")": -1, "]": -1}.get(word, 0)
            if word == "}":
                self.declare(statement, path, anonymous)
                return at + 1
            if word == ";":
                self.declare(statement, path, anonymous)
                statement, depth, at = [], 0, at + 1
            elif word != "{":
                statement.append(self.words[at])
                at += 1
            else:
                heads = [w for w, _ in strip_prefix(statement)]
                if heads in (["namespace"], ["inline", "namespace"]):
                    at = self.walk(at + 1, path, True)
                elif heads[:1] == ["namespace"] or heads[:2] == ["inline", "namespace"]:
                    inner = tuple(w for w in heads if is_word(w) and w not in ("namespace", "inline"))
                    at = self.walk(at + 1, path + inner, anonymous)
                elif heads == ["extern", '""']:
                    at = self.walk(at + 1, path, anonymous)
                else:
                    end = skip_group(self.words, at)
                    self.declare(statement, path, anonymous)
                    if anonymous and heads[:1] == ["enum"] and heads[1:2] not in (["class"], ["struct"]):
                        for name, line in enumerators(self.words[at + 1:end - 1]):
                            self.names.setdefault((path, name), line)
                    at = end
                statement, depth = [], 0
        self.declare(statement, path, anonymous)
        return at

    def declare(self, statement, path, anonymous):
        found = declared(statement)
        if found is not None and (anonymous or found[2]):
            self.names.setdefault((path, found[0]), found[1])


def file_locals(text):
    """The file-local names a C++ text declares, as {(namespace path, name): line}."""
    return Scanner(text).scan()


def includes(text, known):
    return [path for path in INCLUDE.findall(text) if path in known]


class Tree:
    """The tracked C++ files of a checkout, each read and scanned once."""

    def __init__(self, root, files):
        self.root, self.known = root, set(files)
        self.texts, self.locals_of = {}, {}

    def text(self, path):
        if path not in self.texts:
            self.texts[path] = (self.root / path).read_text(encoding="utf-8", errors="replace")
        return self.texts[path]

    def names(self, path):
        if path not in self.locals_of:
            self.locals_of[path] = file_locals(self.text(path))
        return self.locals_of[path]

    def with_headers(self, sources):
        """The sources and the headers of the tree they include, onwards."""
        seen, todo = [], list(sources)
        while todo:
            path = todo.pop()
            if path in seen or path not in self.known:
                continue
            seen.append(path)
            todo.extend(includes(self.text(path), self.known))
        return seen


def shared_names(tree, targets):
    """Every name that files of one target share: {(namespace path, name, files): [targets]}, files
    being ((path, line), ...) in order. targets maps a target's name to the sources it batches."""
    found = {}
    for target in sorted(targets):
        where = {}
        for path in sorted(tree.with_headers(targets[target])):
            for key, line in tree.names(path).items():
                where.setdefault(key, []).append((path, line))
        for (path, name), files in where.items():
            if len(files) > 1:
                found.setdefault((path, name, tuple(files)), []).append(target)
    return found


def problems(found):
    """The shared names as "file:line: what" texts, one for each name: a line for its first file,
    then one for each other file that declares it."""
    texts = []
    for (path, name, files), targets in sorted(found.items(), key=lambda item: item[0][2]):
        shown = "::".join(path + (name,))
        (first, line), rest = files[0], files[1:]
        texts.append("\n".join([f"{first}:{line}: the file-local name {shown} is declared again by another "
                                 f"file of {plural(targets)} (rename what differs, merge what is one thing)"]
                                + [f"{other}:{number}: ... {shown} again" for other, number in rest]))
    return texts


def plural(targets):
    return f"the target {targets[0]}" if len(targets) == 1 else f"the targets {', '.join(targets)}"


# The targets as CMake knows them: the layer check's configuring and reading of the File API.

def load_check_layers():
    spec = importlib.util.spec_from_file_location("check_layers", Path(__file__).with_name("check-layers.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


check_layers = load_check_layers()
UNITY = re.compile(r"/Unity/unity_\d+_cxx\.cxx$")
SOURCE = re.compile(r"\.(cpp|cc|cxx)$")


def batched_sources(build):
    """{target: the tree's sources it compiles in its batches}, from the build's codemodel. A target
    with batches compiles the others on their own (they have a compile group of their own)."""
    model, reply, source, built = check_layers.codemodel(build)
    targets = {}
    for listed in model["configurations"][0]["targets"]:
        data = check_layers.read_json(reply / listed["jsonFile"])
        items = data.get("sources", [])
        batches = any(UNITY.search(item["path"]) for item in items)
        sources = set()
        for item in items:
            path = check_layers.tree_path(item, source, built)
            # Compiled on its own beside the batches, or not compiled at all, it is left out.
            if path and SOURCE.search(path) and ("compileGroupIndex" in item) != batches:
                sources.add(path)
        if sources:
            targets[data["name"]] = sources
    return targets


def main():
    args, root, files = check_layers.tree_arguments("Refuses a file-local name that two files of one target share.")
    try:
        with check_layers.configured(root, args.build.resolve() if args.build else None) as build:
            targets = batched_sources(build)
    except check_layers.BuildError as error:
        print(error, file=sys.stderr)
        return 1
    found = shared_names(Tree(root, files), targets)
    return check_layers.check_headers.report(problems(found), "file-local name(s) shared by files of one target",
                                             "check-file-locals.py")


if __name__ == "__main__":
    sys.exit(main())
