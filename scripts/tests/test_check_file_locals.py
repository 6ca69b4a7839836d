#!/usr/bin/env python3
"""The check of file-local names (scripts/check-file-locals.py): which declarations it reads as
file-local, that two files of one target sharing one is refused (a plain clash, and two overloads
where one file's calls would bind to the other's function), that what differs in target or namespace
passes, and that it asks CMake which sources a target compiles in its batches (a small project,
configured only: nothing is compiled)."""
import importlib.util
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent / "check-file-locals.py"
spec = importlib.util.spec_from_file_location("check_file_locals", SCRIPT)
check_file_locals = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_file_locals)


def names(text):
    return sorted("::".join(path + (name,)) for path, name in check_file_locals.file_locals(text))


def write_tree(folder, files):
    for path, text in files.items():
        (folder / path).parent.mkdir(parents=True, exist_ok=True)
        (folder / path).write_text(text)


class FileLocalsTest(unittest.TestCase):
    def test_what_is_file_local(self):
        cases = [
            ("an anonymous namespace: variables, functions, types, aliases, an unscoped enum's values",
             'namespace {\nconst QString kComponent = QStringLiteral("a{b");\nconstexpr int kRows = 1\'000;\n'
             "struct File { int f() { return 1; } };\nenum Mode { ModeA = 1, ModeB };\nenum class Kind { X };\n"
             "using Map = std::map<int, int>;\ntemplate <typename T> T twice(T v) { return v + v; }\n"
             "const QString kColumns[] = { QStringLiteral(\"a\") };\nauto wrap = [](int x) { return x; };\n"
             "void write(Log* log, QStringView a = {}, std::int64_t n0 = 0) {}\n}\n",
             ["File", "Kind", "Map", "Mode", "ModeA", "ModeB", "kColumns", "kComponent", "kRows", "twice",
              "wrap", "write"]),
            ("static, and const objects, at namespace scope; named namespaces keep their names apart",
             "static void trace(const char* s) {}\nstatic int g_count = 0;\nconst int kLimit = 5;\n"
             "namespace grid {\nnamespace { int helper(); }\nconstexpr double kPowers[] = { 1, 10 };\n}\n"
             "namespace a::b { static QString name(); }\n",
             ["a::b::name", "g_count", "grid::helper", "grid::kPowers", "kLimit", "trace"]),
            ("what has linkage beyond its file, or is no namespace-scope name",
             "extern const int kExtern;\ninline constexpr int kInline = 1;\nQString exported();\n"
             "const QString& reference();\nconst char* pointer = nullptr;\nconst QString Foo::kMember = \"x\";\n"
             "void Foo::bar() { static int inner = 0; }\nclass Cls { static int s; static void f(); };\n"
             "namespace {\nbool operator==(const A&, const A&) { return true; }\nusing namespace std;\n"
             "using std::swap;\n}\n",
             []),
            ("comments, strings and the preprocessor hide nothing and declare nothing",
             '// namespace { int commented; }\n/* static int block; */\n#define MACRO(x) static int x\n'
             'const char* raw = R"x(namespace { int fake; })x";\nQ_DECLARE_METATYPE(File)\n'
             "namespace {\nint real;\n}\n",
             ["real"]),
        ]
        for what, text, expected in cases:
            with self.subTest(what):
                self.assertEqual(names(text), expected)


class SharedNamesTest(unittest.TestCase):
    def shared(self, files, targets):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            write_tree(root, files)
            tree = check_file_locals.Tree(root, sorted(files))
            return check_file_locals.problems(check_file_locals.shared_names(tree, targets))

    def test_cases(self):
        login = "namespace {\nQLabel* label(rt::Window* w, const QString& t) { return nullptr; }\n}\n"
        password = "namespace {\nQLabel* label(QWidget* w, const QString& t) { return nullptr; }\n}\n"
        cases = [
            ("one name in two files of one target",
             {"lib/a.cpp": 'namespace {\nconst QString kComponent = QStringLiteral("a");\n}\n',
              "lib/b.cpp": '\nstatic const QString kComponent = QStringLiteral("b");\n'},
             {"lib": ["lib/a.cpp", "lib/b.cpp"]},
             ["lib/a.cpp:2: the file-local name kComponent is declared again by another file of the target lib "
              "(rename what differs, merge what is one thing)\nlib/b.cpp:2: ... kComponent again"]),
            ("two overloads, where calls of one file would bind to the other's (a window is a widget)",
             {"win/LoginPanel.cpp": login, "win/wr_change_pw.cpp": password},
             {"win": ["win/LoginPanel.cpp", "win/wr_change_pw.cpp"], "tst_win": ["win/wr_change_pw.cpp"]},
             ["win/LoginPanel.cpp:2: the file-local name label is declared again by another file of the target "
              "win (rename what differs, merge what is one thing)\nwin/wr_change_pw.cpp:2: ... label again"]),
            ("a header's name against a source's, both in one target's batches",
             {"lib/a.cpp": '#include "lib/Local.h"\n', "lib/Local.h": "namespace { int g_step; }\n",
              "lib/b.cpp": "static int g_step;\n"},
             {"lib": ["lib/a.cpp", "lib/b.cpp"]},
             ["lib/Local.h:1: the file-local name g_step is declared again by another file of the target lib "
              "(rename what differs, merge what is one thing)\nlib/b.cpp:1: ... g_step again"]),
            ("what may share a name: files of other targets, other namespaces, one header in two files",
             {"lib/a.cpp": 'namespace {\nint count;\n}\n#include "lib/Local.h"\n',
              "lib/b.cpp": 'namespace grid {\nnamespace {\nint count;\n}\n}\n#include "lib/Local.h"\n',
              "lib/Local.h": "namespace { int g_step; }\n", "app/main.cpp": "static int count;\n"},
             {"lib": ["lib/a.cpp", "lib/b.cpp"], "app": ["app/main.cpp"], "tst_a": ["lib/a.cpp"]},
             []),
        ]
        for what, files, targets, expected in cases:
            with self.subTest(what):
                self.assertEqual(self.shared(files, targets), expected)


# A library of three sources in batches, one of them kept out (compiled on its own), and a program.
PROJECT = """cmake_minimum_required(VERSION 3.25)
project(fixture LANGUAGES CXX)
set(CMAKE_UNITY_BUILD ON)
add_library(lib SHARED lib/a.cpp lib/b.cpp lib/alone.cpp)
set_source_files_properties(lib/alone.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
add_executable(app app/main.cpp)
target_link_libraries(app PRIVATE lib)
"""
FILES = {"CMakeLists.txt": PROJECT, "lib/a.cpp": "namespace {\nint g_step;\n}\n", "lib/b.cpp": "",
         "lib/alone.cpp": "static int g_step;\n", "app/main.cpp": "static int g_step;\nint main() {}\n"}


@unittest.skipUnless(shutil.which("cmake"), "needs cmake")
class CommandLineTest(unittest.TestCase):
    def test_command_line(self):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder) / "src"
            write_tree(root, FILES)
            subprocess.run(["git", "init", "-q"], cwd=root, check=True)
            subprocess.run(["git", "add", "."], cwd=root, check=True)
            build = Path(folder) / "build"
            build.mkdir()
            check_file_locals.check_layers.configure(root, build, ["-Wno-dev"])
            self.assertEqual(check_file_locals.batched_sources(build),
                             {"lib": {"lib/a.cpp", "lib/b.cpp"}, "app": {"app/main.cpp"}})
            run = lambda: subprocess.run([sys.executable, str(SCRIPT), str(build), "--root", str(root)],
                                         capture_output=True, text=True)
            clean = run()  # the file kept out of the batches and the program's own name are no pair
            self.assertEqual((clean.returncode, clean.stdout), (0, ""), clean.stderr)
            (root / "lib/b.cpp").write_text("namespace {\nvoid g_step() {}\n}\n")
            clash = run()
            self.assertEqual((clash.returncode, clash.stdout),
                             (1, "lib/a.cpp:2: the file-local name g_step is declared again by another file of "
                                 "the target lib (rename what differs, merge what is one thing)\n"
                                 "lib/b.cpp:2: ... g_step again\n"))
            self.assertIn("1 file-local name(s) shared by files of one target", clash.stderr)


if __name__ == "__main__":
    unittest.main()
