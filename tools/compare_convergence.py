#!/usr/bin/env python3
"""Sets two runs of the convergence table side by side, case by case.

    tools/compare_convergence.py BEFORE AFTER [--changed] [--kind REGEX]

BEFORE and AFTER are what bench/convergence_table printed (the whole output,
or only its machine-readable lines, those that begin with '@'). For every
case in both it prints the fits before and after (the true earth's, the
layered model's, the smooth model's, the layered estimate's), the forward
runs and the seconds of all the commands, and the rules broken, and flags
what moved:

  fit+ / fit-        the layered fit worse / better by more than 2 % of itself
                     and 0.02 percentage points
  smooth+ / smooth-  the same for the smooth fit
  NEW:rule           a rule broken after that was kept before
  FIXED:rule         a rule kept after that was broken before
  runs+N% / runs-N%  all the commands' forward runs together, by more than 10 %
  time+N% / time-N%  all the commands' seconds together, by more than 25 % and
                     0.05 s (times of one run each: read them as a hint)

--changed prints only the cases with a flag; --kind keeps the cases whose
kind the regular expression finds. A summary by kind and in all follows.
The exit status is 1 when any rule is newly broken, else 0.
"""

import argparse
import math
import re
import sys


def read(path):
    """The rows of a run by key, each a dict of its named fields."""
    header = None
    rows = {}
    order = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("@"):
                continue
            fields = line.rstrip("\n")[1:].split(",")
            if fields[0] == "key":
                header = fields
                continue
            if header is None:
                sys.exit(f"{path}: a row before the header line '@key,...'")
            row = dict(zip(header, fields))
            rows[row["key"]] = row
            order.append(row["key"])
    if header is None:
        sys.exit(f"{path}: no machine-readable rows (lines beginning with '@')")
    return rows, order


def number(row, name):
    v = row.get(name, "")
    try:
        return float(v) if v != "" else math.nan
    except ValueError:
        return math.nan


def total(row, prefix, names=("elm", "mi_elm", "mi_plain", "smooth")):
    s = 0.0
    seen = False
    for n in names:
        v = number(row, prefix + n)
        if not math.isnan(v):
            s += v
            seen = True
    return s if seen else math.nan


def moved(before, after, rel=0.02, floor=0.02):
    """+1 worse (larger), -1 better, 0 the same, for fits."""
    if math.isnan(before) and math.isnan(after):
        return 0
    if math.isnan(before):
        return -1
    if math.isnan(after):
        return 1
    if abs(after - before) <= max(rel * abs(before), floor):
        return 0
    return 1 if after > before else -1


def fmt(v, width=7, prec=2):
    if math.isnan(v):
        return "-".rjust(width)
    if abs(v) >= 1e5:
        return f"{v:{width}.2g}"
    return f"{v:{width}.{prec}f}"


def rules(row):
    return set(row.get("broken", "").split())


def flags(b, a):
    out = []
    m = moved(number(b, "layered"), number(a, "layered"))
    if m:
        out.append("fit+" if m > 0 else "fit-")
    m = moved(number(b, "smooth"), number(a, "smooth"))
    if m:
        out.append("smooth+" if m > 0 else "smooth-")
    for r in sorted(rules(a) - rules(b)):
        out.append("NEW:" + r)
    for r in sorted(rules(b) - rules(a)):
        out.append("FIXED:" + r)
    if b.get("bits") and a.get("bits") and b["bits"] != a["bits"]:
        out.append("BITS")
    rb, ra = total(b, "runs_"), total(a, "runs_")
    if not math.isnan(rb) and not math.isnan(ra) and rb > 0 and abs(ra - rb) > 0.1 * rb:
        out.append(f"runs{(ra - rb) / rb * 100:+.0f}%")
    tb, ta = total(b, "t_"), total(a, "t_")
    if not math.isnan(tb) and not math.isnan(ta) and tb > 0 and abs(ta - tb) > max(0.25 * tb, 0.05):
        out.append(f"time{(ta - tb) / tb * 100:+.0f}%")
    return out


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("before")
    p.add_argument("after")
    p.add_argument("--changed", action="store_true", help="only the cases with a flag")
    p.add_argument("--kind", default="", help="only the kinds this regular expression finds")
    o = p.parse_args()

    before, order = read(o.before)
    after, order_after = read(o.after)
    kind = re.compile(o.kind)
    keys = [k for k in order if k in after and kind.search(before[k]["kind"])]

    print(f"{'case':58s} {'truth':>7s} | {'layered before  after':>21s} | {'smooth before  after':>20s} |"
          f" {'ELM before  after':>17s} | {'runs before  after':>19s} | {'s before  after':>16s} | rules before / after  flags")
    summary = {}
    newly = 0
    for k in keys:
        b, a = before[k], after[k]
        f = flags(b, a)
        s = summary.setdefault(b["kind"], {"cases": 0, "fit+": 0, "fit-": 0, "smooth+": 0, "smooth-": 0, "new": 0,
                                           "fixed": 0, "runs": [0.0, 0.0], "time": [0.0, 0.0],
                                           "broken": [0, 0]})
        s["cases"] += 1
        for x in f:
            if x in s:
                s[x] += 1
        s["new"] += sum(x.startswith("NEW:") for x in f)
        s["fixed"] += sum(x.startswith("FIXED:") for x in f)
        s["broken"][0] += len(rules(b))
        s["broken"][1] += len(rules(a))
        for i, r in enumerate((b, a)):
            v = total(r, "runs_")
            s["runs"][i] += 0 if math.isnan(v) else v
            v = total(r, "t_")
            s["time"][i] += 0 if math.isnan(v) else v
        newly += sum(x.startswith("NEW:") for x in f)
        if o.changed and not f:
            continue
        rb = " ".join(sorted(rules(b))) or "-"
        ra = " ".join(sorted(rules(a))) or "-"
        print(f"{k[:58]:58s} {fmt(number(a, 'truth'))} | {fmt(number(b, 'layered'), 10)} {fmt(number(a, 'layered'))}"
              f" | {fmt(number(b, 'smooth'), 10)} {fmt(number(a, 'smooth'))} | {fmt(number(b, 'elm'), 10)}"
              f" {fmt(number(a, 'elm'))} | {fmt(total(b, 'runs_'), 12, 0)} {fmt(total(a, 'runs_'), 6, 0)}"
              f" | {fmt(total(b, 't_'), 9)} {fmt(total(a, 't_'), 6)} | {rb} / {ra}  {' '.join(f)}")

    differ = [k for k in keys if "BITS" in flags(before[k], after[k])]
    with_bits = [k for k in keys if before[k].get("bits") and after[k].get("bits")]
    if with_bits:
        print(f"\nResults to the bit (model, synthetics, misfit of every command): {len(with_bits) - len(differ)} of"
              f" {len(with_bits)} cases the same" + (": differ " + "; ".join(differ) if differ else ""))

    only_before = [k for k in order if k not in after]
    only_after = [k for k in order_after if k not in before]
    if only_before:
        print(f"\nOnly before ({len(only_before)}): " + "; ".join(only_before))
    if only_after:
        print(f"\nOnly after ({len(only_after)}): " + "; ".join(only_after))

    print(f"\n{'kind':24s} {'cases':>5s} {'fit+':>5s} {'fit-':>5s} {'sm+':>5s} {'sm-':>5s} {'NEW':>4s} {'FIXED':>5s}"
          f" {'broken':>13s} {'runs before   after':>21s} {'s before  after':>16s}")
    tot = None
    for kname, s in summary.items():
        print(f"{kname:24s} {s['cases']:5d} {s['fit+']:5d} {s['fit-']:5d} {s['smooth+']:5d} {s['smooth-']:5d}"
              f" {s['new']:4d} {s['fixed']:5d} {s['broken'][0]:6d} -> {s['broken'][1]:3d} {s['runs'][0]:10.0f}"
              f" {s['runs'][1]:7.0f} {s['time'][0]:9.2f} {s['time'][1]:6.2f}")
        if tot is None:
            tot = {key: (list(v) if isinstance(v, list) else v) for key, v in s.items()}
        else:
            for key, v in s.items():
                if isinstance(v, list):
                    tot[key] = [tot[key][0] + v[0], tot[key][1] + v[1]]
                else:
                    tot[key] += v
    if tot:
        s = tot
        print(f"{'all':24s} {s['cases']:5d} {s['fit+']:5d} {s['fit-']:5d} {s['smooth+']:5d} {s['smooth-']:5d}"
              f" {s['new']:4d} {s['fixed']:5d} {s['broken'][0]:6d} -> {s['broken'][1]:3d} {s['runs'][0]:10.0f}"
              f" {s['runs'][1]:7.0f} {s['time'][0]:9.2f} {s['time'][1]:6.2f}")
    return 1 if newly else 0


if __name__ == "__main__":
    sys.exit(main())
