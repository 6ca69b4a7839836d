#!/usr/bin/env python3
"""The public-header check (scripts/check-headers.py) on small trees: an inside included by a face
outside the list, a stale or unexplained entry of the list, and a header that does not compile alone
(a missing include, a warning under -Werror) are each refused, and what the rules allow passes."""
import importlib.util
import json
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent / "check-headers.py"
spec = importlib.util.spec_from_file_location("check_headers", SCRIPT)
check_headers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_headers)

ALLOWED = "scripts/private-includes.allowed"


def write_tree(folder, files):
    for path, text in files.items():
        (folder / path).parent.mkdir(parents=True, exist_ok=True)
        (folder / path).write_text(text)


class ListTest(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("a face without insides, an inside including an inside, a listed pair",
             {"lib/A.h": '#include "lib/B.h"\n', "lib/B.h": "", "lib/In_p.h": '#include "lib/More_p.h"\n',
              "lib/C.h": '#include <QString>\n#include "lib/In_p.h"\n'},
             "# comment\n\nlib/C.h lib/In_p.h  # C holds an In by value\n",
             []),
            ("an inside included by a face, quoted or in angle brackets",
             {"lib/A.h": '// one\n #  include "lib/In_p.h"\n#include <private/x_p.h>\n'},
             "",
             ["lib/A.h:2: a public header includes lib/In_p.h, one of the insides (not in " + ALLOWED + ")",
              "lib/A.h:3: a public header includes private/x_p.h, one of the insides (not in " + ALLOWED + ")"]),
            ("an entry that names no include, and one without its reason",
             {"lib/A.h": '#include "lib/In_p.h"\n'},
             "lib/A.h lib/In_p.h\nlib/B.h lib/In_p.h  # once\n",
             [ALLOWED + ':1: not "<public header> <inside>  # why": lib/A.h lib/In_p.h',
              "lib/A.h:1: a public header includes lib/In_p.h, one of the insides (not in " + ALLOWED + ")",
              ALLOWED + ":2: lib/B.h does not include lib/In_p.h (or is no public header): drop the entry"]),
        ]
        for what, files, allowed, expected in cases:
            with self.subTest(what):
                with tempfile.TemporaryDirectory() as folder:
                    root = Path(folder)
                    write_tree(root, files)
                    headers = [f for f in sorted(files) if not check_headers.NOT_PUBLIC.search(f)]
                    self.assertEqual(check_headers.check_private(root, headers, allowed), expected)

    def test_public_headers(self):
        for path, public in [("lib/A.h", True), ("lib/A_p.h", False), ("lib/tests/Fixture.h", False),
                             ("bench/fixture.h", False), ("fuzz/FuzzGrid.h", False),
                             ("testsupport/ScopedTimeZone.h", False)]:
            with self.subTest(path):
                self.assertEqual(not check_headers.NOT_PUBLIC.search(path), public)


class CompileTest(unittest.TestCase):
    def test_flags_source(self):
        sources = {"lib/A.cpp": {}, "lib/B.cpp": {}, "lib/tests/tst_a.cpp": {}, "lib/room/R.cpp": {},
                   "other/tests/tst_o.cpp": {}}
        for header, expected in [("lib/A.h", "lib/A.cpp"), ("lib/Only.h", "lib/A.cpp"),
                                 ("lib/room/deeper/D.h", "lib/room/R.cpp"), ("other/O.h", None)]:
            with self.subTest(header):
                self.assertEqual(check_headers.flags_source(header, sources), expected)

    def test_opens_with(self):
        for what, text, expected in [
            ("its header first", '#include "lib/A.h"\n#include <string>\n', True),
            ("after comments and blank lines", '// A: one line\n/* and\n   more */\n\n#include "lib/A.h"\n', True),
            ("another include first", '#include <string>\n#include "lib/A.h"\n', False),
            ("a define first", '#define X 1\n#include "lib/A.h"\n', False),
            ("a header of the same name elsewhere", '#include "other/A.h"\n', False),
            ("no include", "int a;\n", False),
        ]:
            with self.subTest(what):
                self.assertEqual(check_headers.opens_with(text, "lib/A.h"), expected)

    def test_command_words(self):
        entry = {"directory": "/b", "file": "/src/lib/A.cpp",
                 "command": "ccache /usr/bin/g++ -DX -I/src -Werror -MD -MT a.o -MF a.d -o a.o -c /src/lib/A.cpp"}
        self.assertEqual(check_headers.command_words(entry), ["/usr/bin/g++", "-DX", "-I/src", "-Werror"])

    @unittest.skipUnless(shutil.which("g++"), "needs g++")
    def test_command_line(self):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            write_tree(root, {
                "lib/Good.h": "#pragma once\n#include <string>\ninline std::string good() { return {}; }\n",
                "lib/Good.cpp": '#include "lib/Good.h"\n',
                "lib/Short.h": "#pragma once\ninline std::string shortOfAnInclude() { return {}; }\n",
                # Its source includes it only after what it lacks: the build does not show it alone.
                "lib/Late.h": "#pragma once\ninline std::string late() { return {}; }\n",
                "lib/Late.cpp": '#include <string>\n#include "lib/Late.h"\n',
                "lib/Noisy.h": "#pragma once\ninline int noisy() { int unused = 0; return 1; }\n",
                "lib/In_p.h": "#pragma once\nstd::string fine;\n",
                "lib/tests/Fixture.h": "not C++ at all\n",
            })
            build = root / "build"
            build.mkdir()
            command = f"g++ -std=c++17 -Wall -Werror -I{root} -o x.o -c {root / 'lib/Good.cpp'}"
            (build / "compile_commands.json").write_text(json.dumps(
                [{"directory": str(build), "command": command.replace("Good", name),
                  "file": str(root / f"lib/{name}.cpp")} for name in ("Good", "Late")]))
            subprocess.run(["git", "init", "-q"], cwd=root, check=True)
            subprocess.run(["git", "add", "lib"], cwd=root, check=True)
            run = subprocess.run([sys.executable, str(SCRIPT), "--root", str(root), "--build", str(build)],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
            refused = sorted(line for line in run.stdout.splitlines() if not line.startswith(" "))
            self.assertEqual(refused, ["lib/Late.h:1: does not compile on its own:",
                                       "lib/Noisy.h:1: does not compile on its own:",
                                       "lib/Short.h:1: does not compile on its own:"])
            self.assertIn("unused", run.stdout)
            (root / "lib/Noisy.h").write_text("#pragma once\ninline int noisy() { return 1; }\n")
            (root / "lib/Short.h").write_text('#pragma once\n#include "lib/Good.h"\n')
            (root / "lib/Late.h").write_text('#pragma once\n#include <string>\ninline std::string late() { return {}; }\n')
            clean = subprocess.run([sys.executable, str(SCRIPT), "--root", str(root), "--build", str(build)],
                                   capture_output=True, text=True)
            self.assertEqual((clean.returncode, clean.stdout), (0, ""))


if __name__ == "__main__":
    unittest.main()
