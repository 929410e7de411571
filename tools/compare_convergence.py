#!/usr/bin/env python3
"""Sets two runs of the convergence table side by side, case by case.

    tools/compare_convergence.py BEFORE AFTER [--changed] [--kind REGEX]

BEFORE and AFTER are what bench/convergence_table printed (the whole output,
or only its machine-readable lines, those that begin with '@'). For every
case in both it prints, route by route (elm: Estimate Layered Model then
Multiple Iterations; typed: the typed start then Multiple Iterations; built:
the table's built start then Multiple Iterations; smooth: Estimate Smooth
Model), the fit before and after and the clicks of Multiple Iterations to
the end, then the forward runs and seconds of all the routes and the rules
broken, and flags what moved:

  elm+ / elm-        a route's fit (its first click's) worse / better by more
  typed+ ...         than 2 % of itself and 0.02 percentage points
  clicks:R 1>3       the clicks route R needs to its end changed
  layers:R           route R's largest or smallest layer resistivity moved
                     by more than a factor of 3
  NEW:rule           a rule broken after that was kept before
  FIXED:rule         a rule kept after that was broken before
  BITS:R,...         the routes whose results are not the same to the bit
  runs+N% / runs-N%  all the routes' forward runs together, by more than 10 %
  time+N% / time-N%  all the routes' seconds together, by more than 25 % and
                     0.05 s (times of one run each: read them as a hint)

--changed prints only the cases with a flag; --kind keeps the cases whose
kind the regular expression finds. A summary by kind and one by route
follow. The exit status is 1 when any rule is newly broken, else 0.

Rows of the table from before it measured routes (its columns mi_elm and
mi_plain, its rules without a route) are read as the routes from the
estimate and from the built start; their rules are not compared.
"""

import argparse
import math
import re
import sys

LAYERED = ("elm", "typed", "built")
ROUTES = LAYERED + ("smooth",)
# The parts of the bits field, in order, in the table's rows and in those of
# the table before it measured routes.
BITS = ("est", "elm", "typed", "built", "smooth")
BITS_EARLIER = ("est", "elm", "built", "smooth")


def earlier(row):
    """A row of the table before it measured routes, in today's names."""
    if "typed" in row or "mi_elm" not in row:
        return row
    row = dict(row)
    row["est"] = row.get("elm", "")
    for old, new in (("mi_elm", "elm"), ("mi_plain", "built")):
        row[new] = row.get(old, "")
        row["runs_" + new + "_end"] = row.get("runs_" + old, "")
        row["t_" + new + "_end"] = row.get("t_" + old, "")
    row["runs_elm_end"] = str(sum(number(row, n) for n in ("runs_elm", "runs_mi_elm")
                                  if not math.isnan(number(row, n))))
    row["broken"] = ""
    row["bits_parts"] = BITS_EARLIER
    return row


def read(path):
    """The rows of a run by key, each a dict of its named fields, and their order."""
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
            row = earlier(dict(zip(header, fields)))
            rows[row["key"]] = row
            order.append(row["key"])
    if header is None:
        sys.exit(f"{path}: no machine-readable rows (lines beginning with '@')")
    return rows, order


def number(row, name):
    v = row.get(name, "")
    try:
        return float(v.rstrip("+")) if v != "" else math.nan
    except ValueError:
        return math.nan


def total(row, names):
    s = 0.0
    seen = False
    for n in names:
        v = number(row, n)
        if not math.isnan(v):
            s += v
            seen = True
    return s if seen else math.nan


def runs(row):
    return total(row, ["runs_" + r + "_end" for r in LAYERED] + ["runs_smooth"])


def seconds(row):
    return total(row, ["t_" + r + "_end" for r in LAYERED] + ["t_smooth"])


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


def bits(row):
    parts = row.get("bits", "").split(":")
    names = row.get("bits_parts", BITS)
    return dict(zip(names, parts)) if len(parts) == len(names) else {}


def far(before, after, factor=3.0):
    """Whether two resistivities lie more than FACTOR apart (one missing: not compared)."""
    if math.isnan(before) or math.isnan(after) or before <= 0 or after <= 0:
        return False
    return abs(math.log(after / before)) > math.log(factor)


def flags(b, a):
    out = []
    for r in ROUTES:
        if r not in b or r not in a:
            continue
        m = moved(number(b, r), number(a, r))
        if m:
            out.append(r + ("+" if m > 0 else "-"))
    for r in LAYERED:
        cb, ca = b.get(r + "_clicks", ""), a.get(r + "_clicks", "")
        if cb and ca and cb != ca:
            out.append(f"clicks:{r} {cb}>{ca}")
    for r in ROUTES:
        if far(number(b, "max_" + r), number(a, "max_" + r)) or far(number(b, "min_" + r), number(a, "min_" + r)):
            out.append("layers:" + r)
    if "bits_parts" not in b and "bits_parts" not in a:
        for rule in sorted(rules(a) - rules(b)):
            out.append("NEW:" + rule)
        for rule in sorted(rules(b) - rules(a)):
            out.append("FIXED:" + rule)
    bb, ba = bits(b), bits(a)
    differ = [p for p in BITS if p in bb and p in ba and bb[p] != ba[p]]
    if differ:
        out.append("BITS:" + ",".join(differ))
    rb, ra = runs(b), runs(a)
    if not math.isnan(rb) and not math.isnan(ra) and rb > 0 and abs(ra - rb) > 0.1 * rb:
        out.append(f"runs{(ra - rb) / rb * 100:+.0f}%")
    tb, ta = seconds(b), seconds(a)
    if not math.isnan(tb) and not math.isnan(ta) and tb > 0 and abs(ta - tb) > max(0.25 * tb, 0.05):
        out.append(f"time{(ta - tb) / tb * 100:+.0f}%")
    return out


def pair(b, a, name, width=6):
    return f"{fmt(number(b, name), width)}>{fmt(number(a, name), width).strip():<{width}s}"


def clicks(b, a, r):
    cb, ca = b.get(r + "_clicks", "") or "-", a.get(r + "_clicks", "") or "-"
    return f"{cb}>{ca}".ljust(5)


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

    print(f"{'case':52s} {'truth':>7s} | " + " | ".join(f"{r + ' fit':>13s} {'clk':5s}" for r in LAYERED) +
          f" | {'smooth fit':>13s} | {'runs before  after':>18s} | {'s before  after':>15s} |"
          " rules before / after  flags")
    by_kind = {}
    by_route = {r: {"better": 0, "worse": 0, "new": 0, "fixed": 0, "broken": [0, 0], "clicks": [0, 0],
                    "runs": [0.0, 0.0], "time": [0.0, 0.0]} for r in ROUTES}
    newly = 0
    for k in keys:
        b, a = before[k], after[k]
        f = flags(b, a)
        s = by_kind.setdefault(b["kind"], {"cases": 0, "better": 0, "worse": 0, "new": 0, "fixed": 0,
                                           "broken": [0, 0], "runs": [0.0, 0.0], "time": [0.0, 0.0]})
        s["cases"] += 1
        s["worse"] += sum(x in [r + "+" for r in ROUTES] for x in f)
        s["better"] += sum(x in [r + "-" for r in ROUTES] for x in f)
        s["new"] += sum(x.startswith("NEW:") for x in f)
        s["fixed"] += sum(x.startswith("FIXED:") for x in f)
        s["broken"][0] += len(rules(b))
        s["broken"][1] += len(rules(a))
        for i, row in enumerate((b, a)):
            v = runs(row)
            s["runs"][i] += 0 if math.isnan(v) else v
            v = seconds(row)
            s["time"][i] += 0 if math.isnan(v) else v
        for r in ROUTES:
            t = by_route[r]
            t["worse"] += (r + "+") in f
            t["better"] += (r + "-") in f
            t["new"] += sum(x.startswith("NEW:" + r + ":") for x in f)
            t["fixed"] += sum(x.startswith("FIXED:" + r + ":") for x in f)
            for i, row in enumerate((b, a)):
                t["broken"][i] += sum(x.startswith(r + ":") for x in rules(row))
                c = number(row, r + "_clicks")
                t["clicks"][i] += 0 if math.isnan(c) else c
                end = "" if r == "smooth" else "_end"
                v = number(row, "runs_" + r + end)
                t["runs"][i] += 0 if math.isnan(v) else v
                v = number(row, "t_" + r + end)
                t["time"][i] += 0 if math.isnan(v) else v
        newly += sum(x.startswith("NEW:") for x in f)
        if o.changed and not f:
            continue
        rb = " ".join(sorted(rules(b))) or "-"
        ra = " ".join(sorted(rules(a))) or "-"
        print(f"{k[:52]:52s} {fmt(number(a, 'truth'))} | " +
              " | ".join(f"{pair(b, a, r)} {clicks(b, a, r)}" for r in LAYERED) +
              f" | {pair(b, a, 'smooth')} | {fmt(runs(b), 9, 0)} {fmt(runs(a), 6, 0)}"
              f" | {fmt(seconds(b), 8)} {fmt(seconds(a), 6)} | {rb} / {ra}  {' '.join(f)}")

    with_bits = [k for k in keys if bits(before[k]) and bits(after[k])]
    differ = [k for k in with_bits if any(x.startswith("BITS:") for x in flags(before[k], after[k]))]
    if with_bits:
        print(f"\nResults to the bit (model, synthetics, misfit of every route): {len(with_bits) - len(differ)} of"
              f" {len(with_bits)} cases the same" + (": differ " + "; ".join(differ) if differ else ""))

    only_before = [k for k in order if k not in after]
    only_after = [k for k in order_after if k not in before]
    if only_before:
        print(f"\nOnly before ({len(only_before)}): " + "; ".join(only_before))
    if only_after:
        print(f"\nOnly after ({len(only_after)}): " + "; ".join(only_after))

    print(f"\n{'kind':24s} {'cases':>5s} {'better':>6s} {'worse':>5s} {'NEW':>4s} {'FIXED':>5s}"
          f" {'broken':>13s} {'runs before   after':>21s} {'s before  after':>16s}")
    tot = None
    for kname, s in by_kind.items():
        print(f"{kname:24s} {s['cases']:5d} {s['better']:6d} {s['worse']:5d} {s['new']:4d} {s['fixed']:5d}"
              f" {s['broken'][0]:6d} -> {s['broken'][1]:3d} {s['runs'][0]:10.0f} {s['runs'][1]:7.0f}"
              f" {s['time'][0]:9.2f} {s['time'][1]:6.2f}")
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
        print(f"{'all':24s} {s['cases']:5d} {s['better']:6d} {s['worse']:5d} {s['new']:4d} {s['fixed']:5d}"
              f" {s['broken'][0]:6d} -> {s['broken'][1]:3d} {s['runs'][0]:10.0f} {s['runs'][1]:7.0f}"
              f" {s['time'][0]:9.2f} {s['time'][1]:6.2f}")

    print(f"\n{'route':8s} {'better':>6s} {'worse':>5s} {'NEW':>4s} {'FIXED':>5s} {'broken':>13s}"
          f" {'clicks':>13s} {'runs before   after':>21s} {'s before  after':>16s}")
    for r, t in by_route.items():
        print(f"{r:8s} {t['better']:6d} {t['worse']:5d} {t['new']:4d} {t['fixed']:5d}"
              f" {t['broken'][0]:6d} -> {t['broken'][1]:3d} {t['clicks'][0]:6.0f} -> {t['clicks'][1]:3.0f}"
              f" {t['runs'][0]:10.0f} {t['runs'][1]:7.0f} {t['time'][0]:9.2f} {t['time'][1]:6.2f}")
    return 1 if newly else 0


if __name__ == "__main__":
    sys.exit(main())
