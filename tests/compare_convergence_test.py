#!/usr/bin/env python3
"""The before-and-after comparison of two convergence tables
(tools/compare_convergence.py) on small tables written here: what it flags
for each route, the exit status that tells a rule newly broken, and the
rows of a table from before the routes were measured.

    python3 tests/compare_convergence_test.py
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools",
                      "compare_convergence.py")

FIELDS = ("key,kind,earth,draw,clean,truth,lm,true_layers,typed_layers,typed_reference,true_max,true_min,est,"
          "elm,elm_end,elm_clicks,runs_elm,runs_elm_end,t_elm,t_elm_end,max_elm,min_elm,"
          "typed,typed_end,typed_clicks,runs_typed,runs_typed_end,t_typed,t_typed_end,max_typed,min_typed,"
          "built,built_end,built_clicks,runs_built,runs_built_end,t_built,t_built_end,max_built,min_built,"
          "smooth,smooth_bound,runs_smooth,t_smooth,max_smooth,min_smooth,smooth_layers,broken,bits").split(",")

BITS = "0000000000000001:0000000000000002:0000000000000003:0000000000000004:0000000000000005"


def row(**changes):
    """A row of a Schlumberger case that keeps every rule, with CHANGES."""
    r = {f: "" for f in FIELDS}
    r.update(key="schlumberger|100/10/500 h5/20|1", kind="schlumberger", earth="100/10/500 h5/20", draw="1",
             clean="0.02", truth="2", true_layers="3", typed_layers="3", typed_reference="2", true_max="500",
             true_min="10", est="5")
    for route, fit in (("elm", "1.9"), ("typed", "1.9"), ("built", "1.9")):
        r.update({route: fit, route + "_end": fit, route + "_clicks": "1", "runs_" + route: "50",
                  "runs_" + route + "_end": "60", "t_" + route: "0.01", "t_" + route + "_end": "0.012",
                  "max_" + route: "480", "min_" + route: "9.5"})
    r.update(smooth="1.7", smooth_bound="4", runs_smooth="150", t_smooth="0.3", max_smooth="520",
             min_smooth="9", smooth_layers="20", bits=BITS)
    r.update({k.replace("__", ""): v for k, v in changes.items()})
    return r


def table(rows, fields=FIELDS):
    lines = ["Convergence table: some text the comparison passes over", "@" + ",".join(fields)]
    lines += ["@" + ",".join(r.get(f, "") for f in fields) for r in rows]
    return "\n".join(lines) + "\n"


class Compare(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def run_on(self, before, after, *args):
        paths = []
        for name, text in (("before.txt", before), ("after.txt", after)):
            path = os.path.join(self.dir.name, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            paths.append(path)
        return subprocess.run([sys.executable, SCRIPT] + paths + list(args), capture_output=True, text=True)

    def flags_of(self, before, after):
        """The flags of the one case, and the exit status."""
        out = self.run_on(table([before]), table([after]))
        line = [x for x in out.stdout.splitlines() if x.startswith("schlumberger|")][0]
        # "... | rules before / rules after  flags"
        tail = line.rsplit(" / ", 1)[1]
        return (tail.split("  ", 1)[1] if "  " in tail else ""), out.returncode, out.stdout

    def test_each_change_is_flagged_on_its_route(self):
        cases = [
            ("the same rows", {}, []),
            ("the typed start's fit worse", {"typed": "2.5"}, ["typed+"]),
            ("the estimate's route better", {"elm": "1.5"}, ["elm-"]),
            ("a change inside 2 % is no change", {"built": "1.92"}, []),
            ("the smooth fit worse", {"smooth": "3"}, ["smooth+"]),
            ("more clicks", {"typed_clicks": "3"}, ["clicks:typed 1>3"]),
            ("the cap reached", {"elm_clicks": "10+"}, ["clicks:elm 1>10+"]),
            ("a layer run off", {"max_typed": "1e6"}, ["layers:typed"]),
            ("a smooth layer within a factor 3", {"min_smooth": "4"}, []),
            ("one route's bits", {"bits": BITS.replace("0003", "0009")}, ["BITS:typed"]),
            ("forward runs", {"runs_smooth": "300"}, ["runs+"]),
            ("seconds", {"t_smooth": "1.5"}, ["time+"]),
        ]
        for name, change, expected in cases:
            with self.subTest(name):
                flags, status, out = self.flags_of(row(), row(**change))
                for e in expected:
                    self.assertIn(e, flags, out)
                if not expected:
                    self.assertEqual(flags.strip(), "", out)
                self.assertEqual(status, 0, out)

    def test_a_rule_newly_broken_fails_and_one_kept_is_reported(self):
        flags, status, out = self.flags_of(row(), row(typed="9", broken="typed:fit typed:click"))
        self.assertIn("NEW:typed:click", flags)
        self.assertIn("NEW:typed:fit", flags)
        self.assertEqual(status, 1)
        flags, status, out = self.flags_of(row(broken="elm:range"), row())
        self.assertIn("FIXED:elm:range", flags)
        self.assertEqual(status, 0)

    def test_summaries_count_by_kind_and_by_route(self):
        before = [row(), row(key="mt|a|1", kind="mt", broken="typed:fit")]
        after = [row(elm="1.2"), row(key="mt|a|1", kind="mt", typed="1")]
        out = self.run_on(table(before), table(after))
        route = {l.split()[0]: l.split() for l in out.stdout.splitlines()
                 if l.split() and l.split()[0] in ("elm", "typed", "built", "smooth")}
        # route better worse NEW FIXED broken-before -> after ...
        self.assertEqual(route["elm"][1:5], ["1", "0", "0", "0"])
        self.assertEqual(route["typed"][1:7], ["1", "0", "0", "1", "1", "->"])
        kinds = {l.split()[0]: l.split() for l in out.stdout.splitlines() if l.startswith(("mt ", "schlumberger "))}
        self.assertEqual(kinds["mt"][1:6], ["1", "1", "0", "0", "1"])

    def test_cases_of_one_run_only_are_named(self):
        out = self.run_on(table([row(), row(key="wenner|x|1", kind="wenner")]), table([row()]))
        self.assertIn("Only before (1): wenner|x|1", out.stdout)

    def test_rows_of_the_table_before_routes_compare_by_their_routes(self):
        fields = ("key,kind,earth,draw,clean,truth,elm,mi_elm,mi_plain,smooth,layered,runs_elm,runs_mi_elm,"
                  "runs_mi_plain,runs_smooth,t_elm,t_mi_elm,t_mi_plain,t_smooth,rho_max,rho_min,true_max,true_min,"
                  "smooth_layers,broken,bits").split(",")
        old = {"key": "schlumberger|100/10/500 h5/20|1", "kind": "schlumberger", "truth": "2", "elm": "5",
               "mi_elm": "1.9", "mi_plain": "2.4", "smooth": "1.7", "runs_elm": "1", "runs_mi_elm": "59",
               "runs_mi_plain": "60", "runs_smooth": "150", "broken": "fit",
               "bits": "0000000000000001:0000000000000002:0000000000000004:0000000000000005"}
        out = self.run_on(table([old], fields), table([row()]))
        line = [x for x in out.stdout.splitlines() if x.startswith("schlumberger|")][0]
        # The built start's route was the plain start's: better now; the
        # estimate's the same; no route measured the typed start before; an
        # unrouted rule is not taken for one newly kept.
        self.assertIn("built-", line)
        self.assertNotIn("elm", line.split(" / ")[-1])
        self.assertNotIn("typed", line.split(" / ")[-1])
        self.assertNotIn("FIXED", line)
        self.assertIn("1 of 1 cases the same", out.stdout)
        self.assertEqual(out.returncode, 0)


if __name__ == "__main__":
    unittest.main()
