#!/usr/bin/env python3
"""The layer check (scripts/check-layers.py) on small trees: each case names the problems it must
report, so an include that runs up, an inside reached from outside, a file in no layer and a table of
layers out of step are each refused, and what the rules allow passes."""
import importlib.util
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent / "check-layers.py"
spec = importlib.util.spec_from_file_location("check_layers", SCRIPT)
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)

LAYERS = ["core", "testsupport", "lib", "lib/win", "app", "bench"]
CMAKE = "set(RT_SUBDIRS\n  core\n  testsupport # the tests' helpers\n  lib\n  lib/win\n  app\n  bench\n)\n"
DOC = "# Layers\n\n## Layers, bottom up\n\n| folder | holds |\n|---|---|\n" + "".join(
    f"| `{layer}` | x |\n" for layer in LAYERS) + "\n## Rooms inside a layer\n\n| `lib/room` | y |\n"


def write_tree(folder, files):
    for path, text in files.items():
        (folder / path).parent.mkdir(parents=True, exist_ok=True)
        (folder / path).write_text(text)


def problems(files):
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        write_tree(root, files)
        return check_layers.check(root, sorted(files), LAYERS, LAYERS)


class CheckTest(unittest.TestCase):
    def test_lists(self):
        self.assertEqual(check_layers.layer_order(CMAKE), LAYERS)
        self.assertEqual(check_layers.documented_order(DOC), LAYERS)

    def test_cases(self):
        cases = [
            ("what the rules allow",
             {"core/A.h": "", "core/Inside_p.h": "",
              "core/A.cpp": '#include "core/A.h"\n#include "core/Inside_p.h"\n#include <QString>\n',
              "core/tests/tst_a.cpp": '#include "core/Inside_p.h"\n#include "testsupport/Helper.h"\n'
                                      '#include "tst_a.moc"\n',
              "testsupport/Helper.h": '#include "core/A.h"\n',
              "lib/L.h": '#include "core/A.h"\n', "lib/win/W.h": '#include "lib/L.h"\n',
              "app/main.cpp": '#include "lib/win/W.h"\n#include "testsupport/Helper.h"\n',
              "bench/b.cpp": '#include "core/Inside_p.h"\n'},
             []),
            ("an include of a layer listed later; the longest listed folder decides the layer",
             {"lib/L.cpp": '// a comment\n  #  include "lib/win/W.h"\n', "lib/win/W.h": ""},
             ["lib/L.cpp:2: includes lib/win/W.h, which lies in lib/win, a layer above lib"]),
            ("test support is for tests only",
             {"core/B.cpp": '#include "testsupport/Helper.h"\n', "testsupport/Helper.h": ""},
             ["core/B.cpp:1: includes testsupport/Helper.h, which lies in testsupport, a layer above core"]),
            ("another layer's insides, from its code and from its tests",
             {"core/Inside_p.h": "", "lib/L.cpp": '#include "core/Inside_p.h"\n',
              "lib/win/tests/tst_w.cpp": '#include "core/Inside_p.h"\n'},
             ["lib/L.cpp:1: includes core/Inside_p.h, one of the insides of core",
              "lib/win/tests/tst_w.cpp:1: includes core/Inside_p.h, one of the insides of core"]),
            ("a nested layer is outside the layer it lies in",
             {"lib/Store_p.h": "", "lib/win/W.cpp": '#include "lib/Store_p.h"\n'},
             ["lib/win/W.cpp:1: includes lib/Store_p.h, one of the insides of lib"]),
            ("a file in no listed layer",
             {"stray/x.cpp": '#include "core/A.h"\n', "core/A.h": ""},
             ["stray/x.cpp:1: lies in no layer of RT_SUBDIRS (CMakeLists.txt)"]),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                self.assertEqual(problems(files), expected)

    def test_command_line(self):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            write_tree(root, {"CMakeLists.txt": CMAKE, "docs/LAYERS.md": DOC, "core/A.h": "",
                              "lib/L.cpp": '#include "core/A.h"\n'})
            subprocess.run(["git", "init", "-q"], cwd=root, check=True)
            subprocess.run(["git", "add", "."], cwd=root, check=True)
            run = lambda: subprocess.run([sys.executable, str(SCRIPT), "--root", str(root)],
                                         capture_output=True, text=True)
            clean = run()
            self.assertEqual((clean.returncode, clean.stdout), (0, ""))
            # A layer added to the build but not to the table, then an include that runs up.
            (root / "CMakeLists.txt").write_text(CMAKE.replace("  bench\n", "  bench\n  fuzz\n"))
            unlisted = run()
            self.assertEqual(unlisted.returncode, 1)
            self.assertIn("docs/LAYERS.md: its table of layers does not name the folders", unlisted.stdout)
            (root / "CMakeLists.txt").write_text(CMAKE)
            (root / "core/A.h").write_text('#include "lib/L.cpp"\n')
            upward = run()
            self.assertEqual((upward.returncode, upward.stdout),
                             (1, "core/A.h:1: includes lib/L.cpp, which lies in lib, a layer above core\n"))


if __name__ == "__main__":
    unittest.main()
