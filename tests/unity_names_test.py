#!/usr/bin/env python3
"""The unity batches' name check (tools/unity_names.py) on small scratch
files: which names two files of one batch may not share, which they may, and
that it reads the batches CMake writes into a build tree.

    python3 tests/unity_names_test.py
"""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools", "unity_names.py")


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(textwrap.dedent(text))
    return path


def run(root, *args):
    return subprocess.run([sys.executable, SCRIPT, "--root", root] + list(args), capture_output=True, text=True)


class Pairs(unittest.TestCase):
    """Two files taken as one batch."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def check(self, first, second):
        a = write(self.root, "tests/x/a_test.cpp", first)
        b = write(self.root, "tests/x/b_test.cpp", second)
        return run(self.root, "--together", a, b)

    def test_a_name_both_files_keep_to_themselves_is_reported(self):
        cases = [
            ("overloads in anonymous namespaces",
             "namespace {\nint lines(int n) { return n; }\n}\n",
             "#include <string>\nnamespace extest {\nnamespace {\n\nstd::string lines(const std::string& t) {\n    return t;\n}\n}\n}\n",
             "'lines' is defined in tests/x/a_test.cpp:2 and in tests/x/b_test.cpp:5"),
            ("static functions", "static void drain() {}\n", "static int drain(int) { return 0; }\n", "'drain'"),
            ("constants at namespace scope", "const float kNaN = 0;\n",
             "#include <limits>\nconstexpr float kNaN = std::numeric_limits<float>::quiet_NaN();\n", "'kNaN'"),
            ("a type and a function", "namespace {\nstruct Earth { double rho; };\n}\n",
             "namespace {\nint Earth() { return 1; }\n}\n", "'Earth'"),
            ("types", "namespace {\nclass Curve : public Base<int> {\n  int n;\n};\n}\n",
             "namespace {\nstruct Curve final {};\n}\n", "'Curve'"),
            ("enumerators", "namespace {\nenum Kind { DC, TEM };\n}\n", "namespace {\nconst int TEM = 3;\n}\n", "'TEM'"),
            ("aliases of different types", "namespace {\nusing Rows = int;\n}\n",
             "namespace {\nusing Rows = long;\n}\n", "'Rows'"),
            ("templates", "namespace {\ntemplate <typename T, int N = 2>\nT twice(T x) { return N * x; }\n}\n",
             "namespace {\ndouble twice(double x) { return x + x; }\n}\n", "'twice'"),
            ("tables with initializers",
             "namespace {\nconst std::vector<Earth> EARTHS = {\n    {1, 2},\n};\n}\n",
             "namespace {\nstd::array<int, 2> EARTHS{3, 4};\n}\n", "'EARTHS'"),
            ("a lambda held by a variable", "namespace {\nauto look = [](int k) { return k; };\n}\n",
             "namespace {\nvoid look() {}\n}\n", "'look'"),
            ("matchers", "MATCHER_P(Near, v, \"\") { return arg == v; }\n",
             "namespace {\nbool Near(int) { return true; }\n}\n", "'Near'"),
            ("macros", "#define CHECK_ROW(r) \\\n    EXPECT_TRUE(r)\n", "#define CHECK_ROW(r) ASSERT_TRUE(r)\n",
             "'CHECK_ROW' is defined in tests/x/a_test.cpp:1"),
            ("a type both files define in a named namespace", "namespace gridtest {\nstruct Where { int g; };\n}\n",
             "namespace gridtest {\nstruct Where { long g; };\n}\n", "'Where'"),
        ]
        for what, first, second, report in cases:
            with self.subTest(what):
                r = self.check(first, second)
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                self.assertIn(report, r.stdout)

    def test_names_that_do_not_meet_at_namespace_scope_pass(self):
        cases = [
            ("locals, members and parameters",
             "namespace {\nstruct A { int cell; void shown(); };\nvoid f(int cell) { int shown = cell; (void)shown; }\n}\n",
             "namespace {\nstruct B { int cell; int shown; };\nvoid g() { int cell = 1; auto shown = [&] { return cell; }; }\n}\n"),
            ("comments and texts",
             "// slurp() reads a file\nconst char* TEXT = \"int slurp() {}\";\n",
             "/* static int slurp(); */\nconst char* OTHER = R\"(static int slurp();)\";\n"),
            ("the same routine of the program declared in both",
             "namespace qv {\nvoid CALC_DC(int& N);\n}\n", "namespace qv {\nvoid CALC_DC(int& N);\n}\n"),
            ("the same alias", "namespace {\nusing Texts = std::vector<std::string>;\n}\n",
             "namespace {\nusing Texts = std::vector<std::string>;\n}\n"),
            ("tests, using-declarations and namespace aliases",
             "namespace fs = std::filesystem;\nusing kit::test::typed;\nTEST(Grid, Opens) { int x = 1; }\n"
             "TEST_F(Fixture, Saves) {}\nINSTANTIATE_TEST_SUITE_P(All, Param, ::testing::Values(1, 2));\n",
             "namespace fs = std::filesystem;\nusing kit::test::typed;\nTEST(Grid, Closes) { int x = 2; }\n"
             "TEST_F(Fixture, Loads) {}\n"),
            ("a macro the file takes back", "#define ROW 1\nint a = ROW;\n#undef ROW\n", "#define ROW 2\n"),
            ("scoped enumerators", "namespace {\nenum class Kind { DC, TEM };\n}\n",
             "namespace {\nenum class Mode { DC, TEM };\n}\n"),
        ]
        for what, first, second in cases:
            with self.subTest(what):
                r = self.check(first, second)
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                self.assertEqual(r.stdout, "")

    def test_a_header_counts_for_the_file_that_includes_it(self):
        write(self.root, "tests/x/grid_fixture.h",
              "namespace gridtest {\nbool highlighted(int dialog, int grid, int col, int row);\n}\n")
        shared = write(self.root, "tests/x/grid_fixture.cpp",
                       "#include \"tests/x/grid_fixture.h\"\nnamespace gridtest {\n"
                       "bool highlighted(int dialog, int grid, int col, int row) { return true; }\n}\n")
        caller = write(self.root, "tests/x/vi_test.cpp",
                       "#include \"tests/x/grid_fixture.h\"\nnamespace {\n"
                       "bool marked() { return gridtest::highlighted(1, 2, 3, 4); }\n}\n")
        self.assertEqual(run(self.root, "--together", shared, caller).returncode, 0)
        # A helper of a file's own of the header's name: another file of the
        # batch (here the one defining the routine) may bring the header's
        # namespace in, and with it the other overload.
        helper = write(self.root, "tests/x/ems_test.cpp",
                       "#include \"tests/x/grid_fixture.h\"\nnamespace {\n"
                       "bool highlighted(int col, int row) { return gridtest::highlighted(1, 2, col, row); }\n}\n")
        r = run(self.root, "--together", shared, helper)
        self.assertEqual(r.returncode, 1)
        self.assertIn("'highlighted'", r.stdout)
        # A header only another file of the batch includes.
        write(self.root, "tests/x/freq_fixture.h", "namespace freqtest {\nusing dc = double;\n}\n")
        user = write(self.root, "tests/x/freq_test.cpp", "#include \"freq_fixture.h\"\nusing namespace freqtest;\n")
        own = write(self.root, "tests/x/check_test.cpp", "namespace {\nint dc(int n) { return n; }\n}\n")
        r = run(self.root, "--together", own, user)
        self.assertEqual(r.returncode, 1)
        self.assertIn("'dc' is defined in tests/x/check_test.cpp:2 and in tests/x/freq_fixture.h:2 "
                      "(included by tests/x/freq_test.cpp)", r.stdout)


class BuildTree(unittest.TestCase):
    """The batches as CMake writes them into a build tree."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.build = os.path.join(self.root, "build")

    def tearDown(self):
        self.dir.cleanup()

    def batch(self, program, n, files):
        text = "/* generated by CMake */\n\n" + "".join(
            '#include "%s"\n\n' % os.path.join(self.root, f) for f in files)
        write(self.build, "tests/CMakeFiles/%s.dir/Unity/unity_%d_cxx.cxx" % (program, n), text)

    def test_only_files_of_one_batch_must_differ(self):
        helper = "namespace {\nint cell(int c) { return c; }\n}\n"
        for name in ("a_test", "b_test", "c_test"):
            write(self.root, "tests/dialogs/%s.cpp" % name, helper)
        write(self.root, "tests/dialogs/d_test.cpp", "namespace {\nint row(int r) { return r; }\n}\n")
        self.batch("test_dialogs", 0, ["tests/dialogs/a_test.cpp", "tests/dialogs/d_test.cpp"])
        self.batch("test_dialogs", 1, ["tests/dialogs/b_test.cpp"])
        r = run(self.root, self.build)
        self.assertEqual(r.returncode, 0, r.stdout)
        self.assertIn("2 batches, no name defined twice in one", r.stdout)

        self.batch("test_dialogs", 1, ["tests/dialogs/b_test.cpp", "tests/dialogs/c_test.cpp"])
        r = run(self.root, self.build)
        self.assertEqual(r.returncode, 1)
        self.assertIn("test_dialogs, batch unity_1_cxx.cxx: 'cell' is defined in tests/dialogs/b_test.cpp:2 "
                      "and in tests/dialogs/c_test.cpp:2", r.stdout)
        self.assertNotIn("a_test", r.stdout)
        self.assertIn("give one of them another name", r.stdout)

    def test_a_batch_left_from_files_since_moved_is_left_out(self):
        helper = "namespace {\nint cell(int c) { return c; }\n}\n"
        write(self.root, "tests/guilib/a_test.cpp", helper)
        write(self.root, "tests/lib/b_test.cpp", helper)
        self.batch("test_lib", 0, ["tests/lib/b_test.cpp"])
        self.batch("test_lib", 1, ["tests/lib/a_test.cpp", "tests/lib/b_test.cpp"])
        r = run(self.root, self.build)
        self.assertEqual(r.returncode, 0, r.stdout)
        self.assertIn("1 batches, no name defined twice in one", r.stdout)

    def test_a_tree_without_batches_fails_saying_so(self):
        os.makedirs(self.build)
        r = run(self.root, self.build)
        self.assertEqual(r.returncode, 1)
        self.assertIn("no unity batches under", r.stdout)


if __name__ == "__main__":
    unittest.main()
