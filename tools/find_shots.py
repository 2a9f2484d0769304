#!/usr/bin/env python3
"""Finds shots that clear levels through the game's real input path: the headless game
is run with runner scripts (`play`, `shoot`, `tap-special`), so the pull is the one the
runner makes (pressed, dragged over 0.5 s, held, released), not a model of it.

    tools/find_shots.py BINARY (--levels 0 1 2 | --all) [--map 0] [--normal] [--size 320x180]
                        [--jobs N] [--out SCRIPT]

The default size is the one tests/screens/test_end_to_end.cpp and the map playthrough
(tools/trace_report/playthrough.py) run at; --all takes every level of the map.

Levels are searched in the order given, each one reached from start-up through the
menus and the shots already found for the levels before it (one level after another
through the level-complete screen's Next), so that every try starts from exactly the
state the final script reaches. At each bird every pull of a fan is tried in parallel;
the one that kills the most pigs (then scores most) is kept, and the level is played
on from there; when a line-up runs out, the search backs up to the next-best pull.
The whole script is checked by one last run and written to --out.
"""
import argparse
import atexit
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

SPECIAL = {"BirdBlue", "BirdYellow", "BirdBlack", "BirdWhite"}
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "assets"))
import field  # noqa: E402  the birds' pull radius


def pull(angle, strength):
    # Pulled back against the flight direction `angle` (degrees above the horizontal).
    a = math.radians(angle)
    return -math.cos(a) * strength, -math.sin(a) * strength


def shot_lines(shot):
    dx, dy = pull(shot["angle"], shot["strength"])
    lines = [f"shoot {dx:.4f} {dy:.4f}"]
    if shot.get("power") is not None:
        lines += [f"wait {shot['power']:.2f}", "tap-special"]
    return lines


def level_lines(shots, last, index):
    out = []
    for s in shots:
        out += shot_lines(s)
    out += ["until outcome 60", "wait 1.2"]
    # Every third end-of-level screen brings an interstitial advert, closable after 3 s.
    if index % 3 == 2 and not last:
        out += ["wait 2", "close-ad"]
    if not last:
        out += ["click @LevelCompleteScript.Next", "until level 5"]
    return out


class Runner:
    def __init__(self, args):
        self.a = args
        self.tmp = tempfile.mkdtemp(prefix="find_shots_")
        self.n = 0

    def run(self, lines):
        self.n += 1
        d = os.path.join(self.tmp, str(self.n))
        os.makedirs(d)
        with open(os.path.join(d, "s.txt"), "w") as f:
            f.write("\n".join(lines) + "\n")
        trace = os.path.join(d, "t.jsonl")
        extra = ["--assets", self.a.assets] if self.a.assets else []
        p = subprocess.run([self.a.binary, "--headless", "--size", self.a.size, "--data-dir",
                            os.path.join(d, "data"), "--script", os.path.join(d, "s.txt"), "--trace", trace] + extra,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        events = []
        if os.path.exists(trace):
            with open(trace) as f:
                events = [json.loads(l) for l in f if l.strip()]
        return p.returncode, events, p.stderr


def since_last_level(events):
    i = max((k for k, e in enumerate(events) if e["event"] == "level"), default=0)
    return events[i:]


def judge(events):
    ev = since_last_level(events)
    pigs = sum(1 for e in ev if e["event"] == "death" and e.get("kind") == "pig")
    score = max([e.get("total", 0) for e in ev if e["event"] == "score"] or [0])
    outcome = next((e["result"] for e in ev if e["event"] == "outcome"), None)
    return pigs, score, outcome


def fan(special):
    # Pulls in world units: a full pull, and two shorter ones for the near structures.
    full = field.PULL_RADIUS
    shots = [{"angle": a, "strength": s * full} for s in (1.0, 0.85, 0.7) for a in range(-10, 77, 3)]
    if special:
        shots += [{"angle": a, "strength": full, "power": p} for p in (0.3, 0.6, 0.9) for a in range(-10, 77, 3)]
    return shots


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--map", type=int, default=0)
    ap.add_argument("--levels", type=int, nargs="+")
    ap.add_argument("--all", action="store_true", help="every level of the map, in order")
    ap.add_argument("--normal", action="store_true")
    ap.add_argument("--size", default="320x180")
    ap.add_argument("--assets", help="the game's assets folder, if not its own")
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 2))
    ap.add_argument("--out")
    a = ap.parse_args()
    if a.all:
        a.levels = list(range(len(level_definitions(a.map))))
    if not a.levels:
        ap.error("name the levels (--levels) or take them all (--all)")
    r = Runner(a)
    atexit.register(shutil.rmtree, r.tmp, True)
    pool = ThreadPoolExecutor(a.jobs)
    start = [f"play {a.map} {a.levels[0]} {'normal' if a.normal else 'hard'}"]
    done = []  # lines of the levels already solved

    for li, level in enumerate(a.levels):
        last = li == len(a.levels) - 1
        rc, ev, err = r.run(start + done + ["wait 0.5"])
        lv = [e for e in ev if e["event"] == "level"]
        if rc != 0 or not lv or lv[-1]["level"] != level:
            sys.exit(f"level {level} is not reached: {err.strip()}")
        birds, pigs = lv[-1]["birds"], lv[-1]["pigs"]
        print(f"level {level}: {birds} birds, {pigs} pigs", flush=True)

        def solve(shots, left):
            """Depth-first over the best pulls; returns the shots that clear, or None."""
            base = start + done + [l for s in shots for l in shot_lines(s)]
            kind = names[min(len(shots), len(names) - 1)]
            cands = fan(kind in SPECIAL)
            results = list(pool.map(lambda s: (s, judge(r.run(base + shot_lines(s) + ["wait 9"])[1])), cands))
            results.sort(key=lambda x: (x[1][2] == "cleared", x[1][0], x[1][1]), reverse=True)
            for s, (k, score, outcome) in results[:3 if left > 1 else 1]:
                print(f"  {len(shots)}: {s} pigs {k} score {score} {outcome}", flush=True)
                if outcome == "cleared":
                    return shots + [s]
                if k == 0 or left <= 1:
                    continue
                found = solve(shots + [s], left - 1)
                if found:
                    return found
            return None

        names = lineup(a, level)
        found = solve([], birds)
        if not found:
            sys.exit(f"no clear found for level {level}")
        done += level_lines(found, last, li)
        print(f"level {level} cleared with {found}", flush=True)

    script = start + done
    rc, ev, err = r.run(script)
    outcomes = [e["result"] for e in ev if e["event"] == "outcome"]
    if rc != 0 or outcomes != ["cleared"] * len(a.levels):
        sys.exit(f"the whole script does not clear every level: {outcomes} {err.strip()[-200:]}")
    print("checked: every level cleared")
    if a.out:
        with open(a.out, "w") as f:
            f.write(header(a) + "\n".join(script) + "\n")


def header(a):
    levels = " ".join(map(str, a.levels))
    return (f"# From start-up through the menus into map {a.map}, clearing levels {levels} on "
            f"{'normal' if a.normal else 'hard'}\n"
            "# one after another through the level-complete screen's Next, played as a player plays:\n"
            "# every `shoot` waits until the next bird stands ready on the slingshot, then presses it,\n"
            "# pulls over 0.5 s, holds 0.25 s and lets go; a special bird's tap comes its set time\n"
            "# after the launch. Nothing else waits between two shots of a level.\n"
            f"# Written by: tools/find_shots.py BINARY --map {a.map} "
            f"{'--all' if a.all else '--levels ' + levels}{' --normal' if a.normal else ''} "
            f"--size {a.size} --out FILE\n")


def level_definitions(map_index):
    """The level definitions of a map in the home scene, in level order."""
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "assets", "Scenes", "HomeScene.json")) as f:
        scene = json.load(f)["scene"]

    def find(o, names):
        if o.get("name") == names[0]:
            if len(names) == 1:
                return o
            names = names[1:]
        for c in o.get("children", []):
            got = find(c, names)
            if got:
                return got
        return None

    levels = find({"children": scene.get("objects", scene.get("children", []))}, [f"Map{map_index}", "Levels"])
    return levels.get("children", []) if levels else []


def lineup(a, level):
    """The bird kinds of a level in line-up order, from the home scene."""
    d = level_definitions(a.map)[level]
    manager = next(c for c in d["components"] if c["type"] == "LevelManager")
    birds = [b["template"].rsplit("/", 1)[1] for b in manager["BirdsPrefab"]]
    if a.normal:
        birds.append(birds[-1])
    return birds


if __name__ == "__main__":
    main()
