#!/usr/bin/env python3
"""The pacing figures of a played trace and the playthrough's verdict on its levels."""
import contextlib
import io
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pacing  # noqa: E402
import playthrough  # noqa: E402


def level(m, k):
    return {"event": "level", "map": m, "level": k}


def at(t, name, **kw):
    return {"time": t, "event": name, **kw}


# Two levels: three shots in the first, three in the second. The first level's first bird
# is put on the slingshot directly (no `still` before its `ready`); its second waits for
# the structure to calm after the bird has stopped. In the second level the structure
# never calms in time once, and the last bird comes to rest after the outcome.
TRACE = [
    level(0, 0), at(0.5, "ready"), at(1.0, "launch"), at(4.0, "still"), at(4.5, "ready"),
    at(5.0, "launch"), at(6.0, "still"), at(7.0, "calm", calm=True), at(7.25, "ready"), at(8.0, "launch"),
    level(0, 1), at(20.0, "launch"), at(22.0, "still"), at(23.5, "ready"), at(24.0, "launch"),
    at(25.0, "still"), at(28.0, "calm", calm=False), at(28.25, "ready"), at(28.5, "launch"),
    at(31.0, "still"),
]


class Pacing(unittest.TestCase):
    def test_gaps_and_waits_stay_inside_their_level(self):
        got = pacing.pacing(TRACE)
        self.assertEqual([(m, k) for m, k, *_ in got], [(0, 0), (0, 1)])
        (_, _, gaps0, waits0, early0), (_, _, gaps1, waits1, early1) = got
        self.assertEqual(gaps0, [4.0, 3.0])  # 8 -> 20 spans two levels: no gap
        self.assertEqual(gaps1, [4.0, 4.5])
        self.assertEqual(waits0, [0.5, 0.25])  # from the calm structure, not the bird's stop
        self.assertEqual(waits1, [1.5])        # the bird called early has no wait
        self.assertEqual((early0, early1), (0, 1))

    def test_limits_decide_the_exit(self):
        # gaps 4, 3, 4, 4.5: median 4; waits 0.5, 0.25, 1.5: longest 1.5
        cases = [([], 0), (["--max-median", "4"], 0), (["--max-median", "3.9"], 1),
                 (["--max-wait", "1.5"], 0), (["--max-wait", "1.4"], 1),
                 (["--max-median", "5", "--max-wait", "1"], 1)]
        with tempfile.NamedTemporaryFile("w", suffix=".jsonl") as f:
            f.writelines(json.dumps(e) + "\n" for e in TRACE)
            f.flush()
            for limits, code in cases:
                out = io.StringIO()
                with contextlib.redirect_stdout(out):
                    self.assertEqual(pacing.main([f.name] + limits), code, limits)
                self.assertIn("median 4.00 s over 4 gaps", out.getvalue())
                self.assertIn("longest 1.50 s over 3 birds; 1 called before the structure was calm", out.getvalue())

    def test_a_trace_without_two_shots_in_a_level_fails(self):
        with tempfile.NamedTemporaryFile("w", suffix=".jsonl") as f:
            f.writelines(json.dumps(e) + "\n" for e in [level(0, 0), at(1, "launch"), level(0, 1), at(9, "launch")])
            f.flush()
            with contextlib.redirect_stdout(io.StringIO()):
                self.assertEqual(pacing.main([f.name]), 1)


class Playthrough(unittest.TestCase):
    def test_every_level_of_the_map_cleared_in_order(self):
        def played(*outcomes):
            events = []
            for k, o in enumerate(outcomes):
                events.append(level(0, k))
                if o:
                    events.append(at(k, "outcome", result=o))
            return playthrough.played_levels(events)

        cases = [
            ("all cleared", played("cleared", "cleared", "cleared"), []),
            ("one failed", played("cleared", "failed", "cleared"), ["level 1 of map 0: played 0-1, outcome failed"]),
            ("stopped early", played("cleared", "cleared"), ["level 2 of map 0: never reached"]),
            ("no outcome", played("cleared", "cleared", None), ["level 2 of map 0: played 0-2, outcome None"]),
            ("a level again", played("cleared", "cleared", "cleared", "cleared"), ["1 more played than the map has"]),
            ("another map", [(1, 0, "cleared"), (0, 1, "cleared"), (0, 2, "cleared")],
             ["level 0 of map 0: played 1-0, outcome cleared"]),
        ]
        for name, levels, problems in cases:
            self.assertEqual(playthrough.problems(levels, 0, 3), problems, name)


if __name__ == "__main__":
    unittest.main()
