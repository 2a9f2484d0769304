#!/usr/bin/env python3
"""The level building blocks refuse what would not stand or not fit, and a wanted target
score is met by the first structure's blocks."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402
import maps  # noqa: E402
import targets  # noqa: E402


class Refusals(unittest.TestCase):
    def test_a_pig_must_fit_its_room(self):
        cases = [("wood", None, "BasicSmall", True),      # 0.56 inside a plank room
                 ("wood", None, "BasicMedium", False),    # a medium pig needs the long plank
                 ("icewood", "wood", "BasicMedium", True),
                 ("icewood", "wood", "BasicBig", True),
                 ("icewood", "sblock", "BasicBig", False)]  # short posts on end: too low
        for roof, post, pig, fits in cases:
            b = kit.Build()
            if fits:
                b.room(0, 0, roof, post, pig)
                self.assertEqual(len(b.pigs), 1)
            else:
                with self.assertRaises(kit.LevelError, msg=f"{pig} in {roof} on {post}"):
                    b.room(0, 0, roof, post, pig)

    def test_check_refuses_overlap_floating_blocks_and_the_level_edge(self):
        b = kit.Build()
        b.room(0, 0, "wood", pig="BasicSmall")
        b.check(0, 12.75)  # a plain room stands

        overlap = kit.Build()
        overlap.put("coco", 0, 0)
        overlap.put("coco", 0.3, 0)
        with self.assertRaisesRegex(kit.LevelError, "overlaps"):
            overlap.check(0, 12.75)

        floating = kit.Build()
        floating.put("wood", 0, 0.5)
        with self.assertRaisesRegex(kit.LevelError, "stands on nothing"):
            floating.check(0, 12.75)

        overhang = kit.Build()  # a crate whose centre is past the plank it sits on
        top = overhang.put("wood", 0, 0)
        overhang.put("coco", 0.6, top)
        with self.assertRaisesRegex(kit.LevelError, "stands on nothing"):
            overhang.check(0, 12.75)

        edge = kit.Build()
        edge.put("coco", 0, 0)
        with self.assertRaisesRegex(kit.LevelError, "outside the level"):
            edge.check(12.75 - 0.1 * kit.SCALE, 12.75)

    def test_pieces_stand_on_terrain(self):
        b = kit.Build()
        top = b.ledge(0, 2.0, 0.8)
        b.room(0, top, "stone", pig="BasicSmall")
        t = b.platform(3.0, 1.0, 2.0)
        b.pig("BasicSmall", 3.0, t)
        b.check(0, 12.75)
        self.assertEqual(len(b.terrain), 2)


class Targets(unittest.TestCase):
    def test_a_wanted_target_is_met_by_the_first_blocks(self):
        b = kit.Build()
        for i in range(6):
            b.put("coco", i * 0.5, 0)  # 30 points each
        b.pig("BasicSmall", 3.5, 0)
        lv = maps.Level(0, 0, "test", ["BirdRed"], 0.0, b)
        self.assertEqual(lv.target, 6 * 30 + 50)
        for wanted, expect in [(110, 110), (120, 140), (1, 80), (10_000, 230)]:
            lv.wanted_target = wanted
            self.assertEqual(lv.target, expect, f"wanted {wanted}")
            first, rest = lv._groups()
            self.assertEqual(len(first) + len(rest), 6)
            self.assertGreaterEqual(len(first), 1)

    def test_the_three_star_line_sits_between_the_first_and_the_best_clear(self):
        b = kit.Build()
        for i in range(40):
            b.put("coco", i * 0.5, 0)  # 30 points each: targets 80, 110, ... 1250
        b.pig("BasicSmall", 21, 0)
        options = targets.steps(maps.Level(0, 0, "test", ["BirdRed"], 0.0, b))
        self.assertEqual((options[0], options[-1]), (80, 1250))
        # (first clear, best clear): the line keeps a tenth of the score or a block's
        # points clear of each; without that much room there is no such target.
        for first, best, room in [(300, 600, True), (500, 560, False), (400, 480, False), (200, 290, True)]:
            t = targets.between(options, first, best, 0.1)
            if not room:
                self.assertIsNone(t, f"{first} -> {best}")
                continue
            self.assertIn(t, options)
            self.assertGreaterEqual(targets.line(t), first + max(0.1 * first, targets.BLOCK_POINTS), f"{first} -> {best}")
            self.assertLess(targets.line(t) + max(0.1 * best, targets.BLOCK_POINTS), best, f"{first} -> {best}")
            self.assertEqual(kit_stars(first, t), 2)
            self.assertEqual(kit_stars(best, t), 3)
        # A generous target gives the first clear three stars, with room, but does not
        # give them away: its line stays near the first clear (or the target is all there is).
        for first in (200, 530, 1100, 2000):
            t = targets.generous(options, first, 0.1)
            self.assertEqual(kit_stars(first, t), 3)
            self.assertEqual(kit_stars(first - max(0.1 * first, targets.BLOCK_POINTS), t), 3)
            self.assertTrue(targets.line(t) >= 0.7 * first or t == options[-1], f"{first}: {t}")


def kit_stars(score, target):
    """The in-level rating: more than a third for two stars, more than two for three."""
    third = target // 3
    return 1 if score <= third else 2 if score <= 2 * third else 3


if __name__ == "__main__":
    unittest.main()
