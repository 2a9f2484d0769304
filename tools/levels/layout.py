"""The three maps of ten levels: their structures (block by block) and their level
definitions (birds, pigs on their spots, the structure anchor). make_structures.py
writes the structure templates; tools/scenes/levels.py puts the level definitions and
each map's look into the home scene.

Coordinates: a structure is built in its own frame, whose y = 0 is the ground surface;
the level's structure anchor puts that frame on the ground at x = `anchor`. Every block
is placed exactly on what carries it, so a structure starts at rest."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
import field  # noqa: E402  the size of the play field

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
SHAPES = json.load(open(os.path.join(ASSETS, "Sprites", "Blocks", "shapes.json")))
GROUND_TOP = field.GROUND_TOP
SLING = field.SLING  # the same for every level: the bird area of the input sits on it
# Structures and pigs are laid out below in authored units (block sizes of shapes.json);
# the world holds them PIECE_SCALE times as big, grown about the structure anchor.
SCALE = field.PIECE_SCALE
PIG_RADIUS = {"BasicSmall": 0.21, "BasicMedium": 0.29, "BasicBig": 0.40}  # authored units
# The anchors below are authored as they were for pieces of scale 1 with the slingshot
# at x = -8.5; this moves them so that a structure stands as close to the slingshot as
# the bigger pieces and the camera's fit of the opening view need...
ANCHOR_SHIFT = -7.5
# ...but never nearer than this to the selection point: the pull circle, the slingshot's
# trigger and the start of the flight stay clear (a level that reaches further left is
# moved right).
CLEAR_OF_SLING = 3.5
MAP_LOOKS = ["Sprites/Backdrops/Map0", "Sprites/Backdrops/Map1", "Sprites/Backdrops/Map2"]
MAP_NAMES = ["Meadow", "Canyon", "Glacier"]


def size(kind, rot=0):
    w, h = SHAPES[kind]["size"]
    return (h, w) if rot in (90, -90) else (w, h)


class Build:
    """Blocks of one structure, with helpers that stack them and return top heights."""

    def __init__(self):
        self.blocks = []

    def put(self, kind, x, base, rot=0):
        w, h = size(kind, rot)
        self.blocks.append((kind, round(x, 4), round(base + h / 2, 4), rot))
        return base + h

    def row(self, kind, x0, n, base, rot=0):
        w, _ = size(kind, rot)
        top = base
        for i in range(n):
            top = self.put(kind, x0 + i * w, base, rot)
        return top

    def frame(self, x, base, post="wood", roof=None):
        """Two 1.0 planks on end 0.78 apart and a 1.0 plank across: room for a small pig."""
        self.put(post, x - 0.39, base, 90)
        self.put(post, x + 0.39, base, 90)
        return self.put(roof or post, x, base + 1.0)

    def gate(self, x, base, post="piller", beam="icewood"):
        """Two pillars under a 2.0 beam: room for any pig between them."""
        h = self.put(post, x - 0.835, base)
        self.put(post, x + 0.835, base)
        return self.put(beam, x, h)

    def pyramid(self, kind, x, base, n):
        w, h = size(kind)
        top = base
        for level in range(n):
            count = n - level
            x0 = x - (count - 1) * w / 2
            top = self.row(kind, x0, count, base + level * h)
        return top


STRUCTURES = {}


def structure(name):
    def wrap(fn):
        b = Build()
        fn(b)
        STRUCTURES[name] = b.blocks
        return name
    return wrap


# ---------------- Map 0: meadow (wood, a little ice) ----------------

@structure("M0_Hut")
def _(b):
    top = b.frame(0, 0)
    b.put("coco", 0, top)


@structure("M0_TwinHuts")
def _(b):
    top = b.frame(-0.8, 0)
    b.frame(0.8, 0)
    top = b.put("blockline", 0, top)
    b.put("box", 0, top)


@structure("M0_Tower")
def _(b):
    top = b.frame(0, 0)
    top = b.frame(0, top, "ice", "wood")
    b.put("tipanu", 0, top)


@structure("M0_CratePile")
def _(b):
    b.pyramid("coco", 0, 0, 3)


@structure("M0_Shed")
def _(b):
    top = b.frame(-2.2, 0)
    b.put("ktriangl", -2.2, top)


@structure("M0_Pedestals")
def _(b):
    b.put("squre", -1.2, 0)
    top = b.put("squre", 0, 0)
    top = b.put("squre", 0, top)
    b.put("squre", 1.2, 0)
    top = b.put("squre", 1.2, 0.44)
    top = b.put("squre", 1.2, top)


@structure("M0_FarTower")
def _(b):
    top = b.frame(0, 0)
    top = b.frame(0, top)
    top = b.frame(0, top)
    b.put("cross", 0, top)


@structure("M0_Gate")
def _(b):
    top = b.gate(0, 0, "piller", "icewood")
    b.put("squre", -0.5, top)
    b.put("squre", 0.5, top)


@structure("M0_Fort")
def _(b):
    t1 = b.frame(-1.0, 0)
    b.frame(1.0, 0)
    top = b.put("icewood", 0, t1)
    b.put("ktriangl", -0.6, top)
    b.put("cross", 0.5, top)
    b.put("coco", -0.24, 0)
    b.put("coco", 0.24, 0)
    b.pyramid("coco", 2.26, 0, 3)


@structure("M0_Village")
def _(b):
    top = b.frame(-1.6, 0)
    b.put("coco", -1.6, top)
    top = b.frame(0, 0)
    top = b.frame(0, top)
    top = b.frame(0, top, "ice", "wood")
    b.put("tipanu", 0, top)
    top = b.frame(1.6, 0, "ice", "ice")
    b.put("box", 1.6, top)


@structure("M0_Castle")
def _(b):
    top = b.frame(-1.8, 0)
    b.frame(-1.8, top)
    t = b.frame(-0.6, 0)
    b.frame(0.6, 0)
    t = b.put("icewood", 0, t)
    t = b.frame(0, t, "wood", "wood")
    b.put("ktriangl", 0, t)
    top = b.frame(1.8, 0)
    top = b.frame(1.8, top, "ice", "ice")
    b.put("coco", 1.8, top)


def logs(b, x):
    b.put("box", x - 0.45, 0)
    top = b.put("box", x + 0.45, 0)
    top = b.put("icewood", x, top)
    b.put("tipanu", x - 0.5, top)
    b.put("tipanu", x + 0.5, top)


@structure("M0_Logs")
def _(b):
    logs(b, -3.0)


@structure("M0_LogsFar")
def _(b):
    logs(b, -3.4)


# ---------------- Map 1: canyon (stone and iron) ----------------

@structure("M1_StoneHut")
def _(b):
    top = b.frame(0, 0, "stone", "stone")
    b.put("btriangle", 0, top)
    b.put("sstone", -1.25, 0)
    b.put("sstone", -0.75, 0)
    b.put("sstone", -1.0, 0.22)


@structure("M1_IronStack")
def _(b):
    top = b.put("block", 0, 0)
    top = b.put("trianglebox", 0, top)
    b.put("sblock", -0.25, top)
    b.put("sblock", 0.25, top)


@structure("M1_Bunker")
def _(b):
    # A tall wall in front and a low back: only a drop from above reaches inside.
    b.put("piller", -0.9, 0)
    top = b.put("piller", -0.9, 1.76)
    b.put("spiller", 0.9, 0)
    b.put("block", 0.0, 0)


@structure("M1_Trolleys")
def _(b):
    # wide enough apart that a lobbed bird drops between them onto the pig
    top = b.put("troly", -1.2, 0)
    b.put("wheels", -1.2, top)
    top = b.put("troly", 1.2, 0)
    top = b.put("sstone", 1.2, top)
    b.put("wheels", 1.2, top)


@structure("M1_Colonnade")
def _(b):
    top = b.gate(0, 0, "piller", "blockline")
    b.put("block", 0, top)


@structure("M1_Pillars")
def _(b):
    for x in (-1.2, 0, 1.2):
        top = b.put("spiller", x, 0)
        top = b.put("sstone", x, top)
        top = b.put("spiller", x, top)
        b.put("sstone", x, top)


@structure("M1_Ledges")
def _(b):
    top = b.gate(0, 0, "piller", "blockline")
    b.put("sblock", -0.6, top)
    b.put("sblock", 0.6, top)
    top2 = b.put("spiller", -1.4 - 0.3, 0)
    b.put("sstone", -1.7, top2)


@structure("M1_IronFort")
def _(b):
    b.put("block", -1.0, 0)
    top = b.put("block", -1.0, 0.44)
    b.put("block", 1.0, 0)
    b.put("block", 1.0, 0.44)
    top = b.put("blockline", 0, top)
    b.put("trianglebox", 0, top)
    b.put("sblock", -0.75, top)
    b.put("sblock", 0.75, top)


@structure("M1_Quarry")
def _(b):
    top = b.frame(-1.6, 0, "stone", "stone")
    b.put("wheels", -1.6, top)
    top = b.gate(0.4, 0, "piller", "blockline")
    b.put("btriangle", 0.4, top)


@structure("M1_Citadel")
def _(b):
    t = b.gate(-1.2, 0, "piller", "blockline")
    t2 = b.gate(1.2, 0, "piller", "blockline")
    top = b.gate(0, t, "spiller", "blockline")
    b.put("btriangle", 0, top)
    b.put("trianglebox", -1.2 + 0.0, 0)
    b.put("sblock", 1.2, 0)


@structure("M1_Rubble")
def _(b):
    b.put("stone", -2.0, 0)
    b.put("sstone", -2.25, 0.22)
    b.put("sstone", -1.75, 0.22)


# ---------------- Map 2: glacier (ice, mixed with the rest) ----------------

@structure("M2_IceHut")
def _(b):
    top = b.frame(0, 0, "ice", "ice")
    b.put("bice", 0, top)
    b.put("squre", 1.0, 0)


@structure("M2_Sticks")
def _(b):
    for x in (-0.9, 0.9):
        top = b.put("bice", x, 0)
        top = b.put("kice", x - 0.25, top)
        b.put("kice", x + 0.25, top - 0.11)
        top = b.put("squre", x, top)


@structure("M2_GlassTower")
def _(b):
    top = b.frame(0, 0, "ice", "ice")
    top = b.frame(0, top, "ice", "ice")
    top = b.frame(0, top, "ice", "wood")
    b.put("sice", 0, top)


@structure("M2_IceBridge")
def _(b):
    top = b.put("bice", -0.9, 0)
    top = b.put("bice", -0.9, top)
    b.put("bice", 0.9, 0)
    b.put("bice", 0.9, 0.44)
    top = b.put("icewood", 0, top)
    b.put("squre", 0, top)


@structure("M2_Igloo")
def _(b):
    b.pyramid("squre", 0, 0, 4)


@structure("M2_Frozen")
def _(b):
    top = b.gate(0, 0, "spiller", "icewood")
    top = b.frame(0, top, "ice", "ice")
    b.put("btriangle", 0, top)


@structure("M2_Spires")
def _(b):
    for x in (-1.3, 1.3):
        top = b.frame(x, 0, "ice", "ice")
        top = b.frame(x, top, "ice", "ice")
        b.put("sice", x, top)
    top = b.put("bice", 0, 0)
    b.put("squre", 0, top)


@structure("M2_Ridge")
def _(b):
    top = b.frame(-1.4, 0, "stone", "ice")
    b.put("kice", -1.4, top)
    top = b.gate(0.4, 0, "piller", "icewood")
    top = b.frame(0.4, top, "ice", "ice")
    b.put("wheels", 0.4, top)
    top = b.put("trianglebox", 2.2, 0)
    b.put("sice", 2.2, top)
    b.put("squre", 3.0, 0)
    b.put("squre", 3.44, 0)
    b.put("squre", 3.22, 0.44)


@structure("M2_Fortress")
def _(b):
    t = b.gate(-1.1, 0, "piller", "icewood")
    b.gate(1.1, 0, "piller", "icewood")
    t = b.frame(-1.1, t, "ice", "ice")
    b.frame(1.1, t - 1.22, "ice", "ice")
    top = b.put("blockline", 0, t)
    b.put("bice", 0, top)


@structure("M2_Palace")
def _(b):
    t = b.gate(-1.2, 0, "piller", "blockline")
    b.gate(1.2, 0, "piller", "blockline")
    t = b.put("blockline", 0, t)
    top = b.frame(-0.5, t, "wood", "ice")
    b.frame(0.5, t, "wood", "ice")
    top = b.put("icewood", 0, top)
    b.put("btriangle", 0, top)
    b.put("squre", -1.2, 0)
    b.put("squre", 1.2, 0)


@structure("M2_Floe")
def _(b):
    top = b.row("sice", -3.33, 4, 0)
    b.put("kice", -3.0, top)


def L(birds, structures, anchor, pigs):
    """pigs: (kind, x, base) in the structure's frame; `base` is the surface it stands on.
    `anchor` is authored; the level's structure anchor is at anchor + ANCHOR_SHIFT, or
    further right (see CLEAR_OF_SLING)."""
    return {"birds": list(birds), "structures": structures, "anchor": anchor + ANCHOR_SHIFT, "pigs": pigs}


R, BL, Y, K, W = "BirdRed", "BirdBlue", "BirdYellow", "BirdBlack", "BirdWhite"
S, M, G = "BasicSmall", "BasicMedium", "BasicBig"

MAPS = [
    [  # meadow
        L([R, R, R], ["M0_Hut"], 5.0, [(S, 0, 0), (S, 1.3, 0)]),
        L([R, R, R, BL], ["M0_TwinHuts"], 5.0, [(S, -0.8, 0), (S, 0.8, 0), (M, 0, 2.54)]),
        L([R, Y, R], ["M0_Tower"], 5.5, [(S, 0, 0), (S, 0, 1.22), (M, 1.4, 0)]),
        L([R, R, Y], ["M0_CratePile", "M0_Shed"], 5.0, [(S, 0, 1.32), (M, 1.5, 0), (S, -2.2, 0)]),
        L([BL, R], ["M0_Pedestals"], 6.0, [(S, -1.2, 0.44), (S, 0, 0.88), (S, 1.2, 1.32)]),
        L([Y, Y], ["M0_FarTower", "M0_Logs"], 8.5, [(S, 0, 0), (S, 0, 1.22), (S, 0, 2.44), (M, -3.0, 1.1)]),
        L([R, BL, Y], ["M0_Gate"], 5.5, [(M, 0, 0), (S, -0.5, 2.42), (S, 0.5, 2.42)]),
        L([R, Y, BL], ["M0_Fort"], 5.5, [(S, -1.0, 0), (S, 1.0, 0), (M, 1.3, 1.22), (S, 0.24, 0.44)]),
        L([R, Y, BL, R], ["M0_Village", "M0_LogsFar"], 5.5, [(S, -1.6, 0), (S, 0, 0), (S, 0, 1.22), (M, 1.6, 2.1), (S, -3.4, 1.1), (G, 2.8, 0)]),
        L([R, Y, BL, Y], ["M0_Castle"], 6.0, [(S, -1.8, 0), (S, -1.8, 1.22), (S, 0, 1.44), (M, 1.8, 2.44 + 0.44), (G, -3.0, 0), (S, 1.8, 0)]),
    ],
    [  # canyon
        L([R, R, R], ["M1_StoneHut", "M1_Rubble"], 5.0, [(S, 0, 0), (M, 1.4, 0)]),
        L([R, R, K], ["M1_IronStack"], 5.5, [(M, 0, 1.76), (S, -1.0, 0), (S, 1.0, 0)]),
        L([W, W], ["M1_Bunker"], 6.0, [(M, 0, 0.44), (S, 0.9, 0.88)]),
        L([R, Y, R], ["M1_Trolleys"], 9.0, [(S, -2.4, 0), (M, 0, 0), (S, 2.1, 0)]),
        L([K, K, R], ["M1_Colonnade"], 5.5, [(G, 0, 0), (S, 0, 2.42)]),
        L([R, BL, K], ["M1_Pillars"], 5.5, [(S, -1.2, 2.2), (S, 0, 2.2), (S, 1.2, 2.2), (M, 2.2, 0)]),
        L([W, R, W], ["M1_Ledges"], 6.0, [(M, 0, 0), (S, -0.6, 2.42), (S, 0.6, 2.42), (S, -1.7, 1.1)]),
        L([K, W, R, R, R], ["M1_IronFort"], 6.0, [(S, 0, 0), (G, 2.1, 0), (S, -2.0, 0), (S, 0.75, 1.1 + 0.22)]),
        L([R, Y, K, W], ["M1_Quarry"], 5.0, [(S, -1.6, 0), (M, 0.4, 0), (S, 1.1, 1.98), (S, 2.4, 0), (M, -2.9, 0)]),
        L([K, W, BL, Y], ["M1_Citadel"], 5.5, [(G, 1.2 - 0.0, 0.22), (M, -1.2, 0.88), (S, -0.4, 1.98), (S, 0.7, 3.08), (S, -2.6, 0)]),
    ],
    [  # glacier
        L([R, R, R], ["M2_IceHut"], 5.0, [(S, 0, 0), (S, 0, 1.66)]),
        L([BL, BL], ["M2_Sticks"], 5.5, [(S, -0.9, 1.1), (S, 0.9, 1.1), (M, 0, 0)]),
        L([Y, BL, R], ["M2_GlassTower"], 6.0, [(S, 0, 0), (S, 0, 1.22), (S, 0, 2.44), (M, 1.3, 0)]),
        L([R, W, R], ["M2_IceBridge", "M2_Floe"], 5.5, [(M, 0, 0), (S, 0, 1.54), (S, 1.9, 0)]),
        L([BL, Y, R], ["M2_Igloo"], 6.0, [(S, 0, 1.76), (M, -1.5, 0), (M, 1.5, 0)]),
        L([K, W, R], ["M2_Frozen"], 5.5, [(G, 0, 0), (S, 0, 1.1), (S, 0.76, 1.1)]),
        L([BL, Y, W], ["M2_Spires"], 6.0, [(S, -1.3, 0), (S, -1.3, 1.22), (S, 1.3, 0), (S, 1.3, 1.22), (M, 0, 0.88)]),
        L([Y, K, W, R], ["M2_Ridge"], 5.0, [(S, -1.4, 0), (M, 0.4, 0), (S, 0.4, 1.98), (S, 2.2, 1.1), (G, -3.0, 0)]),
        L([K, W, BL, Y], ["M2_Fortress"], 6.0, [(G, 1.1, 0), (M, -1.1, 0), (S, -1.1, 1.98), (S, 1.1, 1.98), (S, 0, 3.42 + 0.44)]),
        L([W, K, BL, Y, R], ["M2_Palace", "M2_Floe"], 5.5, [(G, -1.2, 0.44), (G, 1.2, 0.44), (M, 2.9, 0), (S, -0.5, 2.2), (S, 0.5, 2.2), (S, 0.75, 3.64)]),
    ],
]


def boxes(name):
    """Axis-aligned extents (left, bottom, right, top) of a structure's blocks."""
    out = []
    for kind, x, y, rot in STRUCTURES[name]:
        w, h = size(kind, rot)
        out.append((kind, x - w / 2, y - h / 2, x + w / 2, y + h / 2))
    return out


def surface(level, x, hint):
    """The top of the highest block under x that is no higher than `hint` + 0.3 (0: the ground)."""
    best = 0.0
    for name in level["structures"]:
        for kind, l, bot, r, t in boxes(name):
            flat = SHAPES[kind]["shape"] == "box" or kind in ("troly", "piller", "spiller")
            if flat and l <= x <= r and t <= hint + 0.3 and t > best:
                best = t
    return best


def check_blocks(level):
    """Refuses blocks of a level that overlap (beyond the touching of stacked blocks)."""
    allb = [(n, *bx) for n in level["structures"] for bx in boxes(n)]
    for i in range(len(allb)):
        for j in range(i + 1, len(allb)):
            a, b = allb[i], allb[j]
            ox = min(a[4], b[4]) - max(a[2], b[2])
            oy = min(a[5], b[5]) - max(a[3], b[3])
            if ox > 0.003 and oy > 0.003:
                raise SystemExit(f"{a[1]} of {a[0]} overlaps {b[1]} of {b[0]}")


def pig_positions(level):
    """World positions of the level's pigs, each resting on its surface (the layout is
    checked in authored units, then scaled about the anchor). Refuses a pig
    that overlaps a block, another pig, or the level's side limits."""
    check_blocks(level)
    out = []
    for kind, x, hint in level["pigs"]:
        r = PIG_RADIUS[kind]
        base = surface(level, x, hint)
        cx, cy = x, base + r + 0.005
        for name in level["structures"]:
            for bk, l, bot, rt, t in boxes(name):
                nx, ny = min(max(cx, l), rt), min(max(cy, bot), t)
                if (nx - cx) ** 2 + (ny - cy) ** 2 < (r - 0.002) ** 2:
                    raise SystemExit(f"pig {kind} at ({x}, {hint}) overlaps {bk} of {name}")
        for k2, (ox, oy) in out:
            if ((ox - level["anchor"]) / SCALE - cx) ** 2 + ((oy - GROUND_TOP) / SCALE - cy) ** 2 < (r + PIG_RADIUS[k2]) ** 2:
                raise SystemExit(f"pig {kind} at ({x}, {hint}) overlaps another pig")
        if abs(level["anchor"] + cx * SCALE) + r * SCALE > 12.75:
            raise SystemExit(f"pig {kind} at x {x} is outside the level")
        out.append((kind, (round(level["anchor"] + cx * SCALE, 4), round(GROUND_TOP + cy * SCALE, 4))))
    return out


def extent(level):
    """World x of the leftmost and rightmost block or pig of a level."""
    xs = []
    for name in level["structures"]:
        for _, l, _, r, _ in boxes(name):
            xs += [l, r]
    for kind, x, _ in level["pigs"]:
        xs += [x - PIG_RADIUS[kind], x + PIG_RADIUS[kind]]
    return level["anchor"] + SCALE * min(xs), level["anchor"] + SCALE * max(xs)


for _levels in MAPS:
    for _level in _levels:
        _left = field.SLING[0] + field.SELECT[0] + CLEAR_OF_SLING
        _level["anchor"] = round(_level["anchor"] + max(0.0, _left - extent(_level)[0]), 4)
