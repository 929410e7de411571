#!/usr/bin/env python3
"""The names index's generator (tools/gen_names.py) on small scratch trees:
which headers it indexes, which it leaves out, and that --check fails on a
header in a folder it does not know instead of passing over it, on a
routine (a record's own among them), record, piece of state or type without
a comment to describe it, and on a comment that is only a placeholder.

    python3 tests/names_test.py
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools", "gen_names.py")


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def run(root, *args):
    return subprocess.run([sys.executable, SCRIPT, "--root", root] + list(args), capture_output=True, text=True)


MODEL_H = """// Forward responses of a scratch tree.
#pragma once
namespace qv {
// Apparent resistivity of the model at each spacing.
void CALC_DC(int& N);
// Reads a fixed field as Fw.d does.
ReadStatus read_f(std::string_view field, int d, real& value);
ReadStatus read_f(std::string_view field, int d, double& value);
// Draws the frame.
void GNGRID(GNFRAME& G);
void GNFILL(GNFRAME& G);  // Fills the frame.
// Builds S's layered model from the record's values.
template <typename FV>
void LAYERMODEL(SOUNDING& S, FV V);

// ---- Template bodies ----

template <typename FV>
void LAYERMODEL(SOUNDING& S, FV V) {
    S.M.PAR(1) = V(1);
}
namespace TYPENAMES {
// The type name of a Schlumberger sounding.
inline const fstr<20> SCHLUMBERGER("Schlumberger Array  ");
}
}
"""

SUB_H = """// A header in a sub-folder.
#pragma once
namespace qv {
// Kernel of the sub-folder.
void SUBKERNEL();
}
"""


class Tree(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        write(self.root, "forward/dc.h", MODEL_H)
        write(self.root, "forward/kernels/sub.h", SUB_H)
        # Headers of the tests, benchmarks and tools, of a build tree and of
        # a hidden folder: none is indexed, none is an error.
        write(self.root, "tests/forward/fixture.h", "// A fixture.\nvoid FIXTURE();\n")
        write(self.root, "bench/soundings.h", "// Bench soundings.\nvoid BENCHSOUNDING();\n")
        write(self.root, "tools/nodes.h", "// Quadrature nodes.\nvoid NODES();\n")
        write(self.root, "build-san/CMakeCache.txt", "")
        write(self.root, "build-san/qv_kit_autogen/moc_x.h", "void MOCCED();\n")
        write(self.root, "forward/build/CMakeCache.txt", "")
        write(self.root, "forward/build/generated.h", "void GENERATED();\n")
        write(self.root, ".cache/clangd.h", "void CACHED();\n")
        os.makedirs(os.path.join(self.root, "docs"))
        self.assertEqual(run(self.root).returncode, 0)
        with open(os.path.join(self.root, "docs", "NAMES.md"), encoding="utf-8") as f:
            self.names = f.read()

    def tearDown(self):
        self.dir.cleanup()

    def test_indexes_program_headers_and_their_sub_folders_only(self):
        for seen in ("### forward/dc.h", "### forward/kernels/sub.h", "| `CALC_DC` | routine | Apparent resistivity",
                     "| `SUBKERNEL` | routine | Kernel of the sub-folder. |"):
            self.assertIn(seen, self.names)
        for unseen in ("FIXTURE", "BENCHSOUNDING", "NODES", "MOCCED", "GENERATED", "CACHED"):
            self.assertNotIn(unseen, self.names)
        self.assertEqual(run(self.root, "--check").returncode, 0)

    def test_an_object_initialised_in_parentheses_is_a_constant(self):
        self.assertIn("| `TYPENAMES::SCHLUMBERGER` | constant | The type name of a Schlumberger sounding. |",
                      self.names)

    def test_an_overload_or_template_body_shares_its_declarations_comment_and_nothing_else_does(self):
        self.assertEqual(self.names.count("| `read_f` |"), 1)
        self.assertIn("| `read_f` | routine | Reads a fixed field as Fw.d does. |", self.names)
        self.assertEqual(self.names.count("| `LAYERMODEL` |"), 1)
        self.assertIn("| `LAYERMODEL` | routine | Builds S's layered model from the record's values. |", self.names)
        self.assertIn("| `GNFILL` | routine | Fills the frame. |", self.names)

    def test_a_routine_or_state_without_a_comment_fails_both_modes_and_changes_nothing(self):
        # A field or a flag may read well by its record's comment; a routine,
        # program-wide state or a type may not.
        write(self.root, "forward/bare.h", "// Bare names.\n#pragma once\nnamespace qv {\n"
                                         "// Fills a frame.\nvoid FILLED();\nvoid BARE();\n"
                                         "extern int BARESTATE;\n"
                                         "// A record.\nstruct R {\n    int FIELD;\n};\n}\n")
        for args in ((), ("--check",)):
            result = run(self.root, *args)
            self.assertEqual(result.returncode, 1, args)
            self.assertIn("BARE: no comment to describe it", result.stderr)
            self.assertIn("BARESTATE: no comment to describe it", result.stderr)
            self.assertNotIn("FIELD", result.stderr)
            self.assertNotIn("FILLED", result.stderr)
        with open(os.path.join(self.root, "docs", "NAMES.md"), encoding="utf-8") as f:
            self.assertEqual(f.read(), self.names)

    def test_an_undescribed_record_member_routine_or_placeholder_fails_both_modes(self):
        # Each case: a header's body, the line the check must print for it (it
        # names the header), and the names of the same header it must pass.
        cases = [
            ("a record", "struct POOLREC {\n    // Seats offered.\n    int SEATS;\n};\n",
             "forward/case.h: POOLREC: no comment to describe it", ["SEATS"]),
            ("a class", "class POOL {\npublic:\n    // Opens seats.\n    int OPEN();\n};\n",
             "forward/case.h: POOL: no comment to describe it", ["OPEN"]),
            ("an enumeration", "enum class Kind { A, B };\n",
             "forward/case.h: Kind: no comment to describe it", ["A", "B"]),
            ("a record's record", "// Outer.\nstruct OUTER {\n    enum class Result { OK, BAD };\n    // A count.\n"
             "    int N;\n};\n", "forward/case.h: OUTER.Result: no comment to describe it", ["OUTER.N", "OK"]),
            ("a member routine", "// A pool.\nclass POOL {\npublic:\n    explicit POOL(int n);\n    ~POOL();\n"
             "    int OPEN();\n    // Closes it.\n    void CLOSE();\n    bool operator==(const POOL&) const;\n"
             "private:\n    void hidden();\n};\n",
             "forward/case.h: POOL.OPEN: no comment to describe it", ["CLOSE", "hidden", "operator", "POOL:"]),
            ("a routine whose comment is a placeholder", "// TODO\nvoid LATER();\n",
             "forward/case.h: LATER: its comment (\"TODO\") describes nothing", []),
            ("a field whose comment is a placeholder", "// A record.\nstruct R {\n    int F;  // FIXME: units\n"
             "    int G;  // The count of todos.\n};\n",
             "forward/case.h: R.F: its comment (\"FIXME: units\") describes nothing", ["R.G"]),
            ("a header whose comment is a placeholder", "// A routine.\nvoid DONE();\n",
             "forward/case.h: the header's comment (\"TODO.\") describes nothing", ["DONE"]),
        ]
        for what, body, said, passed in cases:
            with self.subTest(what):
                lead = "// TODO.\n" if "header" in what else "// A case.\n"
                write(self.root, "forward/case.h", lead + "#pragma once\nnamespace qv {\n" + body + "}\n")
                for args in ((), ("--check",)):
                    result = run(self.root, *args)
                    self.assertEqual(result.returncode, 1, args)
                    self.assertIn(said, result.stderr)
                    for name in passed:
                        self.assertNotIn("case.h: " + name, result.stderr)
                with open(os.path.join(self.root, "docs", "NAMES.md"), encoding="utf-8") as f:
                    self.assertEqual(f.read(), self.names)
        os.remove(os.path.join(self.root, "forward", "case.h"))
        self.assertEqual(run(self.root, "--check").returncode, 0)

    def test_check_fails_on_a_changed_header_in_a_sub_folder(self):
        write(self.root, "forward/kernels/sub.h", SUB_H.replace("Kernel of", "The kernel of"))
        result = run(self.root, "--check")
        self.assertEqual(result.returncode, 1)
        self.assertIn("+| `SUBKERNEL` | routine | The kernel of the sub-folder. |", result.stderr)

    def test_a_header_in_an_unknown_folder_fails_both_modes_and_changes_nothing(self):
        for stray in ("plugins/extra.h", "stray.hpp", "forward/../contrib/deep/x.inl"):
            with self.subTest(stray=stray):
                write(self.root, stray, "// Stray.\nvoid STRAY();\n")
                shown = os.path.normpath(stray).replace(os.sep, "/")
                for args in ((), ("--check",)):
                    result = run(self.root, *args)
                    self.assertEqual(result.returncode, 1, args)
                    self.assertIn(shown + ": a header outside the folders", result.stderr)
                    self.assertEqual(result.stderr.count(shown), 1)
                with open(os.path.join(self.root, "docs", "NAMES.md"), encoding="utf-8") as f:
                    self.assertEqual(f.read(), self.names)
                os.remove(os.path.join(self.root, stray))
        self.assertEqual(run(self.root, "--check").returncode, 0)


if __name__ == "__main__":
    unittest.main()
