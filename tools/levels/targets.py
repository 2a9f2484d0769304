#!/usr/bin/env python3
"""Target scores from the level checker's report: per level, the first clear the search
finds, the best it finds, and where the three-star line (more than two thirds of the
target) sits between them.

    targets.py REPORT [--generous N] [--margin F] [--write]

REPORT is written by `levelcheck --full --report REPORT`, best with --open-targets (then
the search does not stop at the present target's three stars and its best is the most it
finds). The first N levels of each map (default 4) are generous: their line sits under
the first clear, so the plain shot earns three stars. Every other level gets its line
between the first clear and the best, as far from both as the target's steps allow (a
target is its pigs and the blocks of its first structure, taken in building order, so it
moves in steps of a block). Each side keeps at least F of the score (default 0.03) or the
cheapest block's points, whichever is more, so that a small change in the physics does not move a
level across the line; a level without that much room falls back to a generous target and
is named, for its structure to leave more standing after the plain shot. --write puts the
targets into maps.py."""
import argparse
import json
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402
import maps  # noqa: E402

BLOCK_POINTS = 25  # what the cheapest block scores: the least room kept on either side


def line(target):
    """The most a score may be and still fall short of three stars (the in-level rating)."""
    return 2 * (target // 3)


def steps(lv):
    """Every target the level can have: its pigs and the first n blocks in building order."""
    pigs = kit.PIG_POINTS * len(lv.build.pigs)
    out, total = [], pigs
    for kind, *_ in lv.build.blocks:
        total += kit.POINTS[kind]
        out.append(total)
    return out


def room(score, margin):
    return max(margin * score, BLOCK_POINTS)


def generous(options, first, margin):
    """The highest target whose line the first clear passes with room to spare."""
    fits = [t for t in options if line(t) + room(first, margin) <= first]
    return max(fits) if fits else min(options)


def between(options, first, best, margin):
    """The target whose line lies between the first clear and the best, furthest from
    both (in proportion), or None."""
    fits = [t for t in options if line(t) >= first + room(first, margin) and line(t) + room(best, margin) < best]
    if not fits:
        return None
    mid = math.sqrt(first * best)
    return min(fits, key=lambda t: abs(math.log(max(line(t), 1) / mid)))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("report")
    ap.add_argument("--generous", type=int, default=None)
    ap.add_argument("--margin", type=float, default=0.03)
    ap.add_argument("--write", action="store_true")
    a = ap.parse_args()

    maps.check()
    rep = json.load(open(a.report))
    chosen, tight = {}, []
    print(f"{'level':6} {'first':>6} {'best':>6} {'all':>6} {'target':>7} {'line':>6}  "
          f"{'new':>6} {'line':>6} {'below':>6} {'above':>6}  first/best birds")
    for r in sorted(rep["levels"], key=lambda r: (r["map"], r["level"])):
        m, i = r["map"], r["level"]
        name = f"{m}-{i}"
        if not r.get("cleared"):
            print(f"{name:6} not cleared: kept")
            continue
        lv = maps.MAPS[m][i]
        first, best = r["first"]["score"], r["best"]["score"]
        options = steps(lv)
        n_generous = maps.GENEROUS[m] if a.generous is None else a.generous
        t = None if i < n_generous else between(options, first, best, a.margin)
        if t is None:
            if i >= n_generous:
                tight.append(name)
            t = generous(options, first, a.margin)
        chosen[(m, i)] = t
        # Room left between the line and each clear, as a share of that clear's score.
        below = (line(t) - first) / first
        above = (best - line(t)) / best
        n_birds = len(r.get("line_up", []))
        print(f"{name:6} {first:6} {best:6} {r.get('all_points', 0):6} {r['target']:7} {line(r['target']):6}  "
              f"{t:6} {line(t):6} {below:+6.0%} {above:+6.0%}  {len(r['first']['shots'])}/{len(r['best']['shots'])}"
              f" of {n_birds}")
    print("three stars need thought (line over the first clear):",
          sum(1 for (m, i), t in chosen.items() if line(t) >= next(
              r["first"]["score"] for r in rep["levels"] if (r["map"], r["level"]) == (m, i))),
          "of", len(chosen))
    if tight:
        print("no room between first and best clear, kept generous:", " ".join(tight))
    if a.write:
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "maps.py")
        text = open(path).read()
        old = dict(maps.TARGETS)
        old.update(chosen)
        body = "".join(f"    ({m}, {i}): {t},\n" for (m, i), t in sorted(old.items()))
        text, n = re.subn(r"^TARGETS = \{\n.*?^\}\n", "TARGETS = {\n" + body + "}\n", text, flags=re.S | re.M)
        if n != 1:
            sys.exit("maps.py: no TARGETS table found")
        open(path, "w").write(text)
        print("wrote", len(chosen), "targets to", os.path.relpath(path))


if __name__ == "__main__":
    main()
