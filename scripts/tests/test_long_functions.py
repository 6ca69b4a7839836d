#!/usr/bin/env python3
"""The function-length scanner (scripts/long-functions.py) on the C++ that could mislead a brace
counter: each case names the functions it must find, with their first line and length."""
import importlib.util
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent / "long-functions.py"
spec = importlib.util.spec_from_file_location("long_functions", SCRIPT)
long_functions = importlib.util.module_from_spec(spec)
spec.loader.exec_module(long_functions)


def found(code):
    return [(name, first, length) for first, name, length in long_functions.scan(code)]


class ScanTest(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("free function and a declaration",
             "int f();\nint f()\n{\n    return 1;\n}\n",
             [("f", 2, 4)]),
            ("template head starts the function",
             "template <typename T>\nT twice(T t)\n{\n    return t + t;\n}\n",
             [("twice", 1, 5)]),
            ("class members, data initializers and enums",
             "class A {\npublic:\n    int x = { 1 };\n    enum E { One, Two };\n    int get() const\n    {\n"
             "        return x;\n    }\n};\nint A::other() { return 2; }\n",
             [("get", 5, 4), ("A::other", 10, 1)]),
            ("member initializers with braces",
             "A::A(int v)\n    : m_a { v }\n    , m_b(f({ 1, 2 }))\n{\n    run();\n}\nvoid g() {}\n",
             [("A::A", 1, 6), ("g", 7, 1)]),
            ("braces in comments, strings and characters",
             "void h()\n{\n    // {\n    /* } { */\n    s = \"{\\\"{\";\n    c = '}';\n    r = R\"x({)\")x\";\n"
             "    n = 1'000'000;\n}\nvoid k() {}\n",
             [("h", 1, 9), ("k", 10, 1)]),
            ("lambdas: inside a function they count with it, at namespace level they are functions",
             "const auto sq = [](int v) {\n    return v * v;\n};\nvoid m()\n{\n    auto l = [] {\n"
             "        return 0;\n    };\n}\n",
             [("sq", 1, 3), ("m", 4, 6)]),
            ("tables at namespace level are no functions",
             "const int kTable[] = { 1, 2, 3 };\nstatic const QStringList names = {\n    QStringLiteral(\"a\"),\n"
             "};\nstruct P { int a; } p = { 1 };\n",
             []),
            ("namespaces, linkage blocks, operators and macros",
             "#define BODY { \\\n    return; }\nnamespace a { namespace b {\nextern \"C\" {\nint c_api() { return 0; }\n}\n"
             "bool operator==(const X& l, const X& r)\n{\n    return l.v == r.v;\n}\n} }\n",
             [("c_api", 5, 1), ("operator==", 7, 4)]),
        ]
        for what, code, expected in cases:
            with self.subTest(what):
                self.assertEqual(found(code), expected)

    def test_command_line(self):
        body = "".join(f"    step{i}();\n" for i in range(6))
        with tempfile.TemporaryDirectory() as folder:
            source = Path(folder) / "sample.cpp"
            source.write_text("void shortOne() {}\nvoid longOne()\n{\n" + body + "}\n")
            run = lambda limit: subprocess.run([sys.executable, str(SCRIPT), "--max", str(limit), str(source)],
                                               capture_output=True, text=True)
            over = run(8)
            self.assertEqual(over.returncode, 1)
            self.assertEqual(over.stdout, f"{source}:2: longOne: 9 lines\n")
            within = run(9)
            self.assertEqual((within.returncode, within.stdout), (0, ""))


if __name__ == "__main__":
    unittest.main()
