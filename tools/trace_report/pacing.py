#!/usr/bin/env python3
"""Pacing of a played trace (slingfall --trace): how long the player waits between shots.

    tools/trace_report/pacing.py TRACE [--max-median SECONDS] [--max-wait SECONDS]

Prints, level by level, the time from each launch to the next launch in the same level,
and the time from the last piece of a shot coming to rest to the next bird standing ready
on the slingshot (`ready`): the later of the bird found still (`still`) and the structure
found calm for the next bird (`calm`); a bird whose wait for calm ran out is counted
apart. Then the median launch-to-launch time and the longest still-to-ready wait over the
whole trace. With --max-median or --max-wait it exits 1
when a figure is above its limit.
"""
import argparse
import json
import statistics
import sys


def read(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def pacing(events):
    """[(map, level, launch gaps, still-to-ready waits, birds called early)] in play order."""
    levels = []
    launches, waits, still, early = [], [], None, 0
    current = None
    for e in events:
        name = e.get("event")
        if name == "level":
            if current is not None:
                levels.append((*current, gaps(launches), waits, early))
            current = (e.get("map"), e.get("level"))
            launches, waits, still, early = [], [], None, 0
        elif name == "launch":
            launches.append(e["time"])
        elif name == "still" or (name == "calm" and e.get("calm", True)):
            still = e["time"]
        elif name == "calm":
            # The wait for the structure ran out: this bird lands before the last piece
            # has come to rest, so it has no wait of its own.
            early += 1
            still = None
        elif name == "ready" and still is not None:
            waits.append(e["time"] - still)
            still = None
    if current is not None:
        levels.append((*current, gaps(launches), waits, early))
    return levels


def gaps(times):
    return [b - a for a, b in zip(times, times[1:])]


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("trace")
    ap.add_argument("--max-median", type=float)
    ap.add_argument("--max-wait", type=float)
    args = ap.parse_args(argv)
    levels = pacing(read(args.trace))
    all_gaps, all_waits, all_early = [], [], 0
    print(f"{'map':>3} {'level':>5}  launch-to-launch (s)            still-to-ready (s)")
    for m, lv, g, w, early in levels:
        all_gaps += g
        all_waits += w
        all_early += early
        called = f"  ({early} called while pieces moved)" if early else ""
        print(f"{m!s:>3} {lv!s:>5}  {' '.join(f'{x:.2f}' for x in g):<32} {' '.join(f'{x:.2f}' for x in w)}{called}")
    if not all_gaps:
        print("no level with two launches")
        return 1
    median = statistics.median(all_gaps)
    longest = max(all_waits) if all_waits else 0.0
    print(f"launch-to-launch: median {median:.2f} s over {len(all_gaps)} gaps "
          f"(min {min(all_gaps):.2f}, max {max(all_gaps):.2f})")
    print(f"still-to-ready: longest {longest:.2f} s over {len(all_waits)} birds; "
          f"{all_early} called before the structure was calm")
    bad = (args.max_median is not None and median > args.max_median) or \
          (args.max_wait is not None and longest > args.max_wait)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
