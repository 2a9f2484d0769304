#!/usr/bin/env python3
"""Which of the game's clips a played trace (slingfall --trace) was heard playing.

    tools/trace_report/clips.py TRACE [--assets DIR] [--min-share PERCENT]

Lists every clip under DIR/Sounds (default: the repository's assets/) with the number of
times the trace's `sound` events played it, then the share of clips played at least
once. With --min-share it exits 1 when the share is below that percentage.
"""
import argparse
import collections
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pacing  # noqa: E402

REPO_ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")


def clips_in(assets):
    folder = os.path.join(assets, "Sounds")
    return sorted("Sounds/" + f[:-4] for f in os.listdir(folder) if f.endswith(".wav"))


def played(trace):
    # Each start of a clip is one event of its sound source (the "object" form); the
    # game's own events for the same start (with a "source") are not counted again.
    counts = collections.Counter()
    for e in pacing.read(trace):
        if e.get("event") == "sound" and "object" in e and e.get("clip"):
            counts[e["clip"]] += 1
    return counts


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("trace")
    ap.add_argument("--assets", default=REPO_ASSETS)
    ap.add_argument("--min-share", type=float)
    args = ap.parse_args(argv)
    clips = clips_in(args.assets)
    counts = played(args.trace)
    heard = [c for c in clips if counts[c] > 0]
    for c in clips:
        print(f"{counts[c]:5d}  {c}")
    unknown = sorted(set(counts) - set(clips))
    for c in unknown:
        print(f"{counts[c]:5d}  {c}  (not in the assets)")
    share = 100.0 * len(heard) / len(clips) if clips else 0.0
    print(f"played {len(heard)} of {len(clips)} clips ({share:.1f} %); never: "
          + (", ".join(c[7:] for c in clips if counts[c] == 0) or "none"))
    return 1 if args.min_share is not None and share < args.min_share else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
