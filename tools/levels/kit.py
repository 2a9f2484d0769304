"""Building blocks for level structures: rooms, towers, bridges, pyramids, bunkers,
castles, roofs and columns, and the terrain they stand on (hills, ledges, pits, raised
platforms). Every measure comes from the pieces themselves (the block sizes in
shapes.json, the pig radii in the pig templates), so a change of piece scale carries
through every level.

A structure is built in its own frame: y = 0 is the ground surface, x = 0 the level's
structure anchor. Every builder puts its blocks exactly on what carries them, so a
structure starts at rest, and returns the height of its top. Pigs are placed by the
builders too (`pig=` arguments), resting on the floor of the room that holds them."""
import json
import os

import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
import field  # noqa: E402  the size of the play field

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
SHAPES = json.load(open(os.path.join(ASSETS, "Sprites", "Blocks", "shapes.json")))
PIG_KINDS = ("BasicSmall", "BasicMedium", "BasicBig")
# Structures are built in the pieces' authored units (the sizes of shapes.json); the world
# holds them SCALE times as big, grown about the level's structure anchor.
SCALE = field.PIECE_SCALE


def _pig_radius(kind):
    """The pig's radius in authored units (its template holds it in world units)."""
    obj = json.load(open(os.path.join(ASSETS, "Prefabs", "GameWorld", "Characters", "Pigs", kind + ".json")))["object"]
    scale = (obj.get("scale") or [1, 1])[0]
    for c in obj["components"]:
        if c["type"] == "CircleCollider2D":
            return c["radius"] * scale / SCALE
    raise SystemExit(f"pig template {kind} has no circle collider")


PIG_RADIUS = {k: _pig_radius(k) for k in PIG_KINDS}


def _points(kind):
    obj = json.load(open(os.path.join(ASSETS, "Prefabs", "GameWorld", "Blocks", kind + ".json")))["object"]
    return next(c["_points"] for c in obj["components"] if c["type"] == "BlockVorl")


# What each block kind scores when it breaks (the target score adds them up).
POINTS = {k: _points(k) for k in SHAPES}
PIG_POINTS = 50
# Gap left between a pig and the walls around it, and above it.
CLEAR = 0.02


def size(kind, rot=0):
    w, h = SHAPES[kind]["size"]
    return (h, w) if rot in (90, -90) else (w, h)


def width(kind, rot=0):
    return size(kind, rot)[0]


def height(kind, rot=0):
    return size(kind, rot)[1]


def flat_top(kind):
    """Whether something can stand on the kind's top (boxes, and the flat-topped polygons)."""
    return SHAPES[kind]["shape"] == "box" or kind in ("troly", "piller", "spiller")


class LevelError(SystemExit):
    pass


class Build:
    """The blocks, pigs and terrain of one level, in the structure frame."""

    def __init__(self):
        self.blocks = []   # (kind, x, y, rot, group): group 0 counts for the target score
        self.pigs = []     # (kind, x, y): centres
        self.terrain = []  # (shape, x, y, w, h, top_w): centre of the bounding box
        self.group = 0
        self.anchor = 0.0  # the world x of the frame's origin

    def at(self, world_x):
        """The frame's x of a point at `world_x` in the world."""
        return (world_x - self.anchor) / SCALE

    def up(self, world_height):
        """A height above the ground in the world, in the frame's units."""
        return world_height / SCALE

    # ------------------------------------------------------------ single pieces

    def put(self, kind, x, base, rot=0):
        if kind not in SHAPES:
            raise LevelError(f"no block kind {kind}")
        _, h = size(kind, rot)
        self.blocks.append((kind, round(x, 4), round(base + h / 2, 4), rot, self.group))
        return base + h

    def pig(self, kind, x, base):
        r = PIG_RADIUS[kind]
        self.pigs.append((kind, round(x, 4), round(base + r + 0.005, 4)))
        return base + 2 * r

    def row(self, kind, x0, n, base, rot=0):
        """n blocks side by side from x0 (the centre of the first)."""
        w = width(kind, rot)
        top = base
        for i in range(n):
            top = self.put(kind, x0 + i * w, base, rot)
        return top

    def outbuilding(self):
        """What is built from here on scores, but is not part of the level's target."""
        self.group = 1

    # ------------------------------------------------------------ structures

    def room(self, x, base, roof="wood", post=None, pig=None, rot_posts=None):
        """Two posts under a roof beam, the posts at the beam's ends. Posts default to the
        roof's material on end. `pig` stands inside, on `base`. Returns the roof's top."""
        post = post or roof
        if rot_posts is None:
            rot_posts = 90 if width(post) > height(post) else 0
        pw, ph = size(post, rot_posts)
        span = width(roof)
        off = (span - pw) / 2
        inner = span - 2 * pw
        if pig:
            d = 2 * PIG_RADIUS[pig] + 2 * CLEAR
            if d > inner or d > ph:
                raise LevelError(f"a {pig} pig does not fit a room of {roof} on {post} ({inner:.2f} x {ph:.2f})")
            self.pig(pig, x, base)
        self.put(post, x - off, base, rot_posts)
        self.put(post, x + off, base, rot_posts)
        return self.put(roof, x, base + ph)

    def tower(self, x, base, floors, roof="wood", post=None, pigs=(), cap=None):
        """`floors` rooms stacked; pigs[i] (or None) stands in floor i. `cap` crowns it."""
        top = base
        for i in range(floors):
            top = self.room(x, top, roof, post, pigs[i] if i < len(pigs) else None)
        if cap:
            top = self.put(cap, x, top)
        return top

    def columns(self, x0, n, gap, base, kind="piller", beam=None):
        """n columns `gap` apart from x0, with beams laid end to end over them: each beam
        spans as many gaps as its length covers."""
        top = base
        rot = 90 if width(kind) > height(kind) else 0
        for i in range(n):
            top = self.put(kind, x0 + i * gap, base, rot)
        if beam:
            k = int(width(beam) / gap + 1e-6)
            if k < 1:
                raise LevelError(f"beam {beam} ({width(beam)}) does not span columns {gap} apart")
            for i in range(0, n - k, k):
                self.put(beam, x0 + (i + k / 2) * gap, top)
            top += height(beam)
        return top

    def bridge(self, x, base, deck="blockline", pier="piller", pigs=(), piers=2):
        """A deck on `piers` piers; pigs[i] stands under the deck between piers i and i+1."""
        span = width(deck)
        rot = 90 if width(pier) > height(pier) else 0
        pw = width(pier, rot)
        off = (span - pw) / 2
        xs = [x - off + i * (2 * off) / (piers - 1) for i in range(piers)]
        top = base
        for px in xs:
            top = self.put(pier, px, base, rot)
        for i, kind in enumerate(pigs):
            if kind:
                self.pig(kind, (xs[i] + xs[i + 1]) / 2, base)
        return self.put(deck, x, top)

    def pyramid(self, kind, x, base, n):
        w, h = size(kind)
        top = base
        for level in range(n):
            count = n - level
            top = self.row(kind, x - (count - 1) * w / 2, count, base + level * h)
        return top

    def roof(self, x, base, span, kind="btriangle"):
        """Triangles side by side across `span`, centred on x."""
        w, h = size(kind)
        n = max(1, int(span / w + 1e-6))
        return self.row(kind, x - (n - 1) * w / 2, n, base)

    def wall(self, x, base, kind, layers, rot=0):
        """One column of `layers` blocks."""
        top = base
        for _ in range(layers):
            top = self.put(kind, x, top, rot)
        return top

    def bunker(self, x, base, wall="block", roof="blockline", pig="BasicMedium", layers=None):
        """A low shelter: walls of `wall` blocks stacked at both ends of a heavy roof, with a
        pig inside. Its roof is the weak point only for a bird that drops from above."""
        span = width(roof)
        rot = 90 if width(wall) > height(wall) else 0
        ww, wh = size(wall, rot)
        if layers is None:
            layers = max(1, -int(-(2 * PIG_RADIUS[pig] + 2 * CLEAR) // wh))
        off = (span - ww) / 2
        inner = span - 2 * ww
        if 2 * PIG_RADIUS[pig] + 2 * CLEAR > min(inner, layers * wh):
            raise LevelError(f"a {pig} pig does not fit a bunker of {wall} under {roof}")
        self.pig(pig, x, base)
        self.wall(x - off, base, wall, layers, rot)
        top = self.wall(x + off, base, wall, layers, rot)
        return self.put(roof, x, top)

    def castle(self, x, base, keep_floors=2, tower_floors=3, wall="stone", beam="blockline",
               post="piller", tower_roof="wood", pigs=(), cap="btriangle"):
        """Two towers of small rooms at the sides of a keep of big rooms. pigs =
        (left tower, keep, right tower), each a list per floor. Returns the top."""
        kp = list(pigs[1]) if len(pigs) > 1 else []
        lp = list(pigs[0]) if len(pigs) > 0 else []
        rp = list(pigs[2]) if len(pigs) > 2 else []
        keep_w = width(beam)
        tw = width(tower_roof)
        top = self.tower(x, base, keep_floors, beam, post, kp)
        if cap:
            top = self.roof(x, top, keep_w * 0.8, cap)
        gap = keep_w / 2 + tw / 2 + 0.02
        self.tower(x - gap, base, tower_floors, tower_roof, None, lp)
        self.tower(x + gap, base, tower_floors, tower_roof, None, rp)
        return top

    # ------------------------------------------------------------ terrain

    def ledge(self, x, w, h, base=0.0):
        """A block of earth from `base` up to `base + h`, centred on x. Returns its top."""
        self.terrain.append(("box", round(x, 4), round(base + h / 2, 4), round(w, 4), round(h, 4), round(w, 4)))
        return base + h

    def platform(self, x, w, y, thick=0.3):
        """A raised slab of rock whose top is at y, held by nothing."""
        return self.ledge(x, w, thick, y - thick)

    def hill(self, x, bottom_w, top_w, h):
        """A flat-topped hill on the ground, centred on x. Returns its top."""
        if top_w >= bottom_w:
            raise LevelError("a hill is wider at its foot than at its top")
        self.terrain.append(("hill", round(x, 4), round(h / 2, 4), round(bottom_w, 4), round(h, 4), round(top_w, 4)))
        return h

    def pit(self, x, gap, w, h):
        """Two ledges of width w either side of a pit `gap` wide and `h` deep, centred on x.
        Returns the ledges' top; the pit's floor is the ground."""
        self.ledge(x - (gap + w) / 2, w, h)
        return self.ledge(x + (gap + w) / 2, w, h)

    # ------------------------------------------------------------ checks

    def _surfaces(self):
        """(left, right, top) of everything a piece can stand on, the ground first."""
        out = [(-1e9, 1e9, 0.0)]
        for kind, x, y, rot, _ in self.blocks:
            if flat_top(kind) or rot:
                w, h = size(kind, rot)
                out.append((x - w / 2, x + w / 2, y + h / 2))
        for shape, x, y, w, h, tw in self.terrain:
            out.append((x - tw / 2, x + tw / 2, y + h / 2))
        return out

    def _check_support(self):
        """Every block and pig stands on something that reaches under its centre."""
        surfaces = self._surfaces()

        def held(cx, left, right, bottom):
            under = [(l, r) for l, r, t in surfaces if abs(t - bottom) < 0.004 and min(r, right) - max(l, left) > 0.01]
            return under and min(l for l, _ in under) <= cx <= max(r for _, r in under)

        for kind, x, y, rot, _ in self.blocks:
            w, h = size(kind, rot)
            if not held(x, x - w / 2, x + w / 2, y - h / 2):
                raise LevelError(f"{kind} at ({x:.2f}, {y:.2f}) stands on nothing under its centre")
        for kind, x, y in self.pigs:
            if not held(x, x - 0.02, x + 0.02, y - PIG_RADIUS[kind] - 0.005):
                raise LevelError(f"pig {kind} at ({x:.2f}, {y:.2f}) stands on nothing")

    def boxes(self):
        """(what, left, bottom, right, top) of every block and terrain piece."""
        out = []
        for kind, x, y, rot, _ in self.blocks:
            w, h = size(kind, rot)
            out.append((kind, x - w / 2, y - h / 2, x + w / 2, y + h / 2))
        for shape, x, y, w, h, _ in self.terrain:
            out.append(("terrain " + shape, x - w / 2, y - h / 2, x + w / 2, y + h / 2))
        return out

    def check(self, anchor, half_width):
        """Refuses overlapping pieces, pigs that touch a block or each other, and pieces
        outside the level's side limits (anchor + SCALE x beyond +-half_width)."""
        allb = self.boxes()
        for i in range(len(allb)):
            for j in range(i + 1, len(allb)):
                a, b = allb[i], allb[j]
                ox = min(a[3], b[3]) - max(a[1], b[1])
                oy = min(a[4], b[4]) - max(a[2], b[2])
                if ox > 0.003 and oy > 0.003 and not (a[0].startswith("terrain") and b[0].startswith("terrain")):
                    raise LevelError(f"{a[0]} at ({(a[1] + a[3]) / 2:.2f}, {(a[2] + a[4]) / 2:.2f}) overlaps "
                                     f"{b[0]} at ({(b[1] + b[3]) / 2:.2f}, {(b[2] + b[4]) / 2:.2f})")
        for n, (kind, cx, cy) in enumerate(self.pigs):
            r = PIG_RADIUS[kind]
            for bk, l, bot, rt, t in allb:
                nx, ny = min(max(cx, l), rt), min(max(cy, bot), t)
                if (nx - cx) ** 2 + (ny - cy) ** 2 < (r - 0.002) ** 2:
                    raise LevelError(f"pig {kind} at ({cx:.2f}, {cy:.2f}) overlaps {bk}")
            for k2, ox, oy in self.pigs[:n]:
                if (ox - cx) ** 2 + (oy - cy) ** 2 < (r + PIG_RADIUS[k2]) ** 2:
                    raise LevelError(f"pig {kind} at ({cx:.2f}, {cy:.2f}) overlaps another pig")
            if abs(anchor + SCALE * cx) + SCALE * r > half_width:
                raise LevelError(f"pig {kind} at x {anchor + SCALE * cx:.2f} is outside the level")
        self._check_support()
        for what, l, bot, rt, t in allb:
            if anchor + SCALE * l < -half_width or anchor + SCALE * rt > half_width:
                if not what.startswith("terrain"):
                    raise LevelError(f"{what} at x {anchor + SCALE * (l + rt) / 2:.2f} is outside the level")
