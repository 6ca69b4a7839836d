#!/usr/bin/env python3
"""The layer check (scripts/check-layers.py) on small trees: each case names the problems it must
report, so an include that runs up, an inside reached from outside, a file in no layer, a table of
layers out of step, an include of a target the includer does not link, shipped code that includes
a test helper and a public header that includes an inside are each refused, and what the rules allow passes. The link cases ask CMake about a
small project of their own (configured only, nothing is compiled)."""
import importlib.util
import shutil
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


# A project of five layers: lib links core publicly and hidden privately, app links lib; a test of lib
# with the tests' entry point, and a benchmark. Every file is listed, so each case only writes includes.
LINK_LAYERS = ["core", "hidden", "testsupport", "lib", "app", "bench"]
LINK_CMAKE = """cmake_minimum_required(VERSION 3.25)
project(fixture LANGUAGES CXX)
set(RT_SUBDIRS
  core
  hidden
  testsupport
  lib
  app
  bench
)
add_library(core SHARED core/Core.cpp)
add_library(hidden SHARED hidden/Hidden.cpp)
add_library(lib SHARED lib/Lib.cpp)
target_link_libraries(lib PUBLIC core PRIVATE hidden)
add_executable(app app/main.cpp)
target_link_libraries(app PRIVATE lib)
add_library(test_main STATIC testsupport/test_main.cpp)
target_link_libraries(test_main PUBLIC core)
add_executable(tst_lib lib/tests/tst_lib.cpp)
target_link_libraries(tst_lib PRIVATE lib test_main)
add_subdirectory(bench)
"""
LINK_FILES = ["app/main.cpp", "bench/bench_lib.cpp", "core/Core.cpp", "core/Core.h", "core/Inline.h",
              "hidden/Hidden.cpp", "hidden/Hidden.h", "lib/Lib.cpp", "lib/Lib.h", "lib/Lib_p.h",
              "lib/tests/Fake.h", "lib/tests/tst_lib.cpp", "testsupport/Helper.h", "testsupport/test_main.cpp"]
LINK_TREE = {"CMakeLists.txt": LINK_CMAKE,
             "bench/CMakeLists.txt": "add_executable(bench_lib bench_lib.cpp)\n"
                                     "target_link_libraries(bench_lib PRIVATE lib)\n",
             "docs/LAYERS.md": DOC.replace("".join(f"| `{layer}` | x |\n" for layer in LAYERS),
                                           "".join(f"| `{layer}` | x |\n" for layer in LINK_LAYERS)),
             **{path: "" for path in LINK_FILES}}


def configure(root, build):
    build.mkdir()
    check_layers.configure(root, build, ["-Wno-dev"])


@unittest.skipUnless(shutil.which("cmake"), "needs cmake")
class LinkTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.root = Path(cls.folder.name) / "src"
        write_tree(cls.root, LINK_TREE)
        configure(cls.root, Path(cls.folder.name) / "build")
        cls.targets = check_layers.read_targets(Path(cls.folder.name) / "build")

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def links(self, includes, extra=()):
        """The problems and the files no target compiles, with the given includes written in."""
        write_tree(self.root, {path: "" for path in LINK_FILES})
        write_tree(self.root, {path: "".join(f'#include "{name}"\n' for name in names)
                               for path, names in {**includes, **{p: [] for p in extra}}.items()})
        return check_layers.check_links(self.root, sorted(LINK_FILES + list(extra)), self.targets)

    def test_what_cmake_says(self):
        self.assertEqual(sorted(self.targets["app"].links), ["core", "lib"])
        self.assertEqual(sorted(self.targets["lib"].links), ["core", "hidden"])
        self.assertEqual(self.targets["tst_lib"].sources, {"lib/tests/tst_lib.cpp"})

    def test_cases(self):
        cases = [
            ("what the links allow: own, direct, public onwards, a header-only file, test helpers in tests",
             {"app/main.cpp": ["lib/Lib.h", "core/Core.h", "core/Inline.h"],
              "lib/Lib.cpp": ["lib/Lib.h", "lib/Lib_p.h", "hidden/Hidden.h"],
              "lib/tests/tst_lib.cpp": ["lib/Lib.h", "core/Core.h", "testsupport/Helper.h", "lib/tests/Fake.h"],
              "testsupport/Helper.h": ["core/Core.h"],
              "bench/bench_lib.cpp": ["lib/Lib_p.h", "testsupport/Helper.h"]},
             []),
            ("an include lands in a target the includer does not link (privately below, or above it)",
             {"app/main.cpp": ["hidden/Hidden.h"], "core/Core.h": ["lib/Lib.h"]},
             ["app/main.cpp:1: includes hidden/Hidden.h (hidden), which app does not link",
              "core/Core.h:1: includes lib/Lib.h (lib), which core does not link"]),
            ("shipped code includes testsupport/ or a tests/ folder",
             {"app/main.cpp": ["testsupport/Helper.h"], "lib/Lib.cpp": ["lib/tests/Fake.h"]},
             ["app/main.cpp:1: includes testsupport/Helper.h, which is open to tests only, into app "
              "which ships",
              "lib/Lib.cpp:1: includes lib/tests/Fake.h, which is open to tests only, into lib which ships"]),
            ("a test helper's includes are held to each test that includes it",
             {"lib/tests/tst_lib.cpp": ["testsupport/Helper.h"], "testsupport/Helper.h": ["hidden/Hidden.h"]},
             ["testsupport/Helper.h:1: includes hidden/Hidden.h (hidden), which tst_lib does not link "
              "(in lib/tests/tst_lib.cpp)"]),
        ]
        for what, includes, expected in cases:
            with self.subTest(what):
                self.assertEqual(self.links(includes), (expected, []))

    def test_what_a_build_inside_the_tree_writes_is_no_source(self):
        # build/<preset> lies in the tree: its unity batches and precompiled header are the build's.
        build = self.root / "build" / "unity"
        build.mkdir(parents=True)
        check_layers.configure(self.root, build, ["-Wno-dev", "-DCMAKE_UNITY_BUILD=ON"])
        (self.root / "pch.h").write_text("")
        with (self.root / "CMakeLists.txt").open("a") as cmake:
            cmake.write("target_precompile_headers(tst_lib PRIVATE pch.h)\n")
        check_layers.configure(self.root, build, ["-Wno-dev"])
        (self.root / "CMakeLists.txt").write_text(LINK_CMAKE)
        targets = check_layers.read_targets(build)
        self.assertEqual(targets["tst_lib"].sources, {"lib/tests/tst_lib.cpp"})
        self.assertEqual(targets["lib"].sources, {"lib/Lib.cpp"})

    def test_a_source_no_target_compiles(self):
        self.assertEqual(self.links({}, extra=["lib/Old.cpp"]), ([], ["lib/Old.cpp"]))


@unittest.skipUnless(shutil.which("cmake"), "needs cmake")
class CommandLineTest(unittest.TestCase):
    def test_command_line(self):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder) / "src"
            write_tree(root, LINK_TREE)
            write_tree(root, {"app/main.cpp": '#include "lib/Lib.h"\n'})
            subprocess.run(["git", "init", "-q"], cwd=root, check=True)
            subprocess.run(["git", "add", "."], cwd=root, check=True)
            run = lambda *build: subprocess.run([sys.executable, str(SCRIPT), *build, "--root", str(root)],
                                                capture_output=True, text=True)
            clean = run()  # a throwaway build of its own
            self.assertEqual((clean.returncode, clean.stdout), (0, ""), clean.stderr)
            build = Path(folder) / "build"
            self.assertEqual(run(str(build)).returncode, 1)  # no configured build there
            configure(root, build)
            # A layer added to the build but not to the table, then includes that run up and past the links.
            (root / "CMakeLists.txt").write_text(LINK_CMAKE.replace("  bench\n", "  bench\n  fuzz\n"))
            unlisted = run(str(build))
            self.assertEqual(unlisted.returncode, 1)
            self.assertIn("docs/LAYERS.md: its table of layers does not name the folders", unlisted.stdout)
            (root / "CMakeLists.txt").write_text(LINK_CMAKE)
            (root / "core/Core.h").write_text('#include "lib/Lib.h"\n#include "core/Core_p.h"\n')
            (root / "app/main.cpp").write_text('#include "hidden/Hidden.h"\n')
            broken = run(str(build))
            self.assertEqual((broken.returncode, broken.stdout),
                             (1, "core/Core.h:1: includes lib/Lib.h, which lies in lib, a layer above core\n"
                                 "core/Core.h:2: a public header includes core/Core_p.h, one of the insides (not in "
                                 "scripts/private-includes.allowed)\n"
                                 "app/main.cpp:1: includes hidden/Hidden.h (hidden), which app does not link\n"
                                 "core/Core.h:1: includes lib/Lib.h (lib), which core does not link\n"))
            # A build that leaves out a kind of target: what only it compiles is named, not refused.
            with (build / "CMakeCache.txt").open("a") as cache:
                cache.write("RT_BUILD_BENCH:BOOL=OFF\n")
            (root / "bench/CMakeLists.txt").write_text("")
            (root / "core/Core.h").write_text("")
            (root / "app/main.cpp").write_text("")
            partial = run(str(build))
            self.assertEqual((partial.returncode, partial.stdout), (0, ""))
            self.assertIn("1 file(s) not held to the links, as the build leaves out RT_BUILD_BENCH", partial.stderr)


if __name__ == "__main__":
    unittest.main()
