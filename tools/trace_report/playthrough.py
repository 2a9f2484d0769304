#!/usr/bin/env python3
"""Plays a runner script that clears a whole map from start-up, headless, and holds the
played trace to the pacing limits.

    tools/trace_report/playthrough.py BINARY SCRIPT [--map M] [--size WxH]
                                      [--max-median SECONDS] [--max-wait SECONDS] [--keep DIR]

The run must end normally, reach every level of map M in order and clear each one; then
pacing.py prints its figures for the trace and judges them against the limits. With
--keep the script's trace is left in DIR (trace.jsonl).
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
import pacing  # noqa: E402
from find_shots import level_definitions  # noqa: E402


def played_levels(events):
    """[(map, level, outcome or None)] in play order."""
    out = []
    for e in events:
        if e.get("event") == "level":
            out.append([e.get("map"), e.get("level"), None])
        elif e.get("event") == "outcome" and out and out[-1][2] is None:
            out[-1][2] = e.get("result")
    return [tuple(x) for x in out]


def problems(levels, map_index, count):
    """What keeps the played levels from being the whole map cleared in order."""
    wanted = [(map_index, k, "cleared") for k in range(count)]
    if levels == wanted:
        return []
    found = []
    for k, want in enumerate(wanted):
        got = levels[k] if k < len(levels) else None
        if got != want:
            found.append(f"level {k} of map {map_index}: " +
                         ("never reached" if got is None else f"played {got[0]}-{got[1]}, outcome {got[2]}"))
    if len(levels) > count:
        found.append(f"{len(levels) - count} more played than the map has")
    return found


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("script")
    ap.add_argument("--map", type=int, default=0)
    ap.add_argument("--size", default="320x180")
    ap.add_argument("--max-median", type=float)
    ap.add_argument("--max-wait", type=float)
    ap.add_argument("--keep")
    a = ap.parse_args(argv)

    tmp = tempfile.mkdtemp(prefix="playthrough_")
    try:
        return judge(a, tmp)
    finally:
        shutil.rmtree(tmp, True)


def judge(a, tmp):
    trace = os.path.join(tmp, "trace.jsonl")
    p = subprocess.run([a.binary, "--headless", "--size", a.size, "--data-dir", os.path.join(tmp, "data"),
                        "--script", a.script, "--trace", trace],
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    events = pacing.read(trace) if os.path.exists(trace) else []
    if a.keep and os.path.exists(trace):
        os.makedirs(a.keep, exist_ok=True)
        shutil.copy(trace, os.path.join(a.keep, "trace.jsonl"))

    count = len(level_definitions(a.map))
    bad = problems(played_levels(events), a.map, count)
    if p.returncode != 0:
        bad.insert(0, f"the game exited with {p.returncode}: {p.stderr.strip()[-400:]}")
    if bad:
        print("the script does not clear map", a.map, "from start-up:", *bad, sep="\n  ")
        print("(when the map's levels change, tools/find_shots.py BINARY --map M --all --out SCRIPT writes a new one)")
        return 1
    print(f"map {a.map}: all {count} levels cleared")
    limits = []
    if a.max_median is not None:
        limits += ["--max-median", str(a.max_median)]
    if a.max_wait is not None:
        limits += ["--max-wait", str(a.max_wait)]
    return pacing.main([trace] + limits)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
