#!/usr/bin/env python3
"""Lists the production functions longer than a limit (150 lines unless --max says otherwise).

    scripts/long-functions.py                 every production source of the repository
    scripts/long-functions.py --max 100 FILE  the named files, another limit

A function is one step; a longer one is cut at its seams. Each line printed is
"file:line: name: N lines", counted from the first line of the function's head to its closing
brace. The answer is 1 when any function is longer, 0 otherwise, so CI can refuse one.

Production sources are the tracked .cpp and .h files outside the test, benchmark and fuzz folders.
The scanner counts braces, not C++: comments, strings, character literals and preprocessor lines
are blanked first; a brace opened where a function may be defined (at namespace or class level)
whose head has a parameter list and no initializer is a function body, and a lambda or local
class inside it counts with it.
"""
import argparse
import re
import subprocess
import sys
from pathlib import Path

DEFAULT_MAX = 150
NOT_PRODUCTION = re.compile(r"(^|/)(tests|bench|fuzz|testsupport)/")
SCOPE_KEYWORDS = ("namespace", "class", "struct", "union", "extern")


def blank(text):
    """The text with comments, string and character literals and preprocessor lines turned into
    spaces (line breaks kept, so line numbers stay)."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        if c == "\n":
            out.append(c)
            line_start = True
            i += 1
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]{0,16})\(', text[i:i + 24])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + raw.group(1) + '"'
            end = text.find(close, i + raw.end())
            end = n if end < 0 else end + len(close)
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum() \
                and re.match(r"[0-9a-fA-FxX.']", text[i - 1]):
            out.append(" ")  # a digit separator (1'000)
            i += 1
            continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else " " * (j - i))
            i = j
            continue
        out.append(c)
        i += 1
    return "".join(out)


def function_name(head):
    """The name before the head's first top-level parameter list; a lambda's, before its `=`."""
    lam = re.search(r"(\w+)\s*=\s*\[", head)
    if lam and has_top_level_assignment(head):
        return lam.group(1)
    depth = 0
    for k, c in enumerate(head):
        if c == "<":
            depth += 1
        elif c == ">" and depth > 0:
            depth -= 1
        elif c == "(" and depth == 0:
            m = re.search(r"((?:[\w~]+\s*(?:<[^()]*>)?\s*::\s*)*(?:operator\s*\S+?|~?\w+))\s*$", head[:k])
            if m:
                return re.sub(r"\s+", "", m.group(1))
            break
    return "(unnamed)"


def has_top_level_assignment(head):
    """An `=` outside parentheses and angle brackets that is no comparison and no operator's name."""
    depth = 0
    for k, c in enumerate(head):
        if c in "([<":
            depth += 1
        elif c in ")]>" and depth > 0:
            depth -= 1
        elif c == "=" and depth == 0:
            before, after = head[:k], head[k + 1:k + 2]
            if re.search(r"operator\s*\S*$", before) or before.endswith(("=", "!", "<", ">")) or after == "=":
                continue
            return True
    return False


def classify(head):
    """What a brace opened after `head` (at namespace or class level) starts: 'function', 'scope'
    (namespace, class, linkage block: their insides are scanned) or 'opaque' (anything else)."""
    h = re.sub(r"\[\[.*?\]\]", " ", head).strip()
    h = re.sub(r"^template\s*<.*?>\s*", "", h, flags=re.S)
    first = re.match(r"[A-Za-z_]\w*", h)
    if first and first.group(0) in SCOPE_KEYWORDS:
        return "scope"
    if first and first.group(0) == "enum":
        return "opaque"
    if "(" not in h:
        return "opaque"
    if has_top_level_assignment(h):
        # A lambda bound at namespace level is a function too; a braced initializer is not.
        return "function" if re.search(r"=\s*\[", h) else "opaque"
    return "function"


def scan(text):
    """(line, name, length) of every function body in the text."""
    code = blank(text)
    found = []
    # Per open brace: 'scope', 'opaque', ('function', first line, name), or 'inner' (any brace
    # inside a function or an opaque block).
    stack = []
    head, head_line = "", None
    paren = 0  # parentheses open in the current head
    init_braces = 0  # braces of a member initializer open in the current head
    line = 1
    for k, c in enumerate(code):
        if c == "\n":
            line += 1
        in_function = any(isinstance(s, tuple) or s == "opaque" for s in stack)
        if in_function:
            if c == "{":
                stack.append("inner")
            elif c == "}":
                top = stack.pop()
                if isinstance(top, tuple):
                    _, first, name = top
                    found.append((first, name, line - first + 1))
            continue
        # Namespace or class level: gather the head of the next declaration.
        if head_line is None and not c.isspace() and c not in ";}":
            head_line = line
        if c == "(":
            paren += 1
        elif c == ")":
            paren = max(0, paren - 1)
        if c == "{":
            prev = head.rstrip()[-1:] if head.strip() else ""
            in_init_list = re.search(r"\)\s*(?:noexcept\s*)?:(?!:)", head) is not None
            if paren > 0 or init_braces > 0 or (in_init_list and (prev.isalnum() or prev in "_>")):
                init_braces += 1 if paren == 0 else 0
                head += c
                continue
            kind = classify(head)
            stack.append(("function", head_line or line, function_name(head)) if kind == "function" else kind)
            head, head_line, paren = "", None, 0
            continue
        if c == "}":
            if paren > 0:
                head += c
                continue
            if init_braces > 0:
                init_braces -= 1
                head += c
                continue
            if stack:
                stack.pop()
            head, head_line, paren = "", None, 0
            continue
        if c == ";" and paren == 0:
            head, head_line = "", None
            continue
        if c == ":" and paren == 0 and re.search(r"\b(public|private|protected|signals|slots)\s*$", head):
            head, head_line = "", None  # an access label is no part of the next head
            continue
        head += c
    return found


def production_files():
    listed = subprocess.run(["git", "ls-files", "--", "*.cpp", "*.h"], check=True, capture_output=True,
                            text=True, cwd=Path(__file__).resolve().parent.parent).stdout.split()
    root = Path(__file__).resolve().parent.parent
    return [root / f for f in listed if not NOT_PRODUCTION.search(f)]


def main():
    parser = argparse.ArgumentParser(description="Lists production functions longer than a limit.")
    parser.add_argument("--max", type=int, default=DEFAULT_MAX, help="longest allowed function, in lines")
    parser.add_argument("files", nargs="*", help="files to scan (default: every production source)")
    args = parser.parse_args()
    files = [Path(f) for f in args.files] or production_files()
    root = Path(__file__).resolve().parent.parent
    too_long = []
    for f in files:
        text = f.read_text(encoding="utf-8", errors="replace")
        for first, name, length in scan(text):
            if length > args.max:
                shown = f.resolve().relative_to(root) if f.resolve().is_relative_to(root) else f
                too_long.append(f"{shown}:{first}: {name}: {length} lines")
    for entry in too_long:
        print(entry)
    sys.stdout.flush()
    if too_long:
        print(f"{len(too_long)} function(s) longer than {args.max} lines: cut them at their seams.",
              file=sys.stderr)
    return 1 if too_long else 0


if __name__ == "__main__":
    sys.exit(main())
