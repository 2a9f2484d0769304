"""The three maps of fifteen levels. Each map teaches, then tests: its first levels bring
one idea each (a material, a pig size, a bird, a kind of ground), its last three are set
pieces. Levels are written with the building blocks of kit.py; make_structures.py writes
their structure templates, tools/scenes/levels.py their level definitions, and
tools/art/terrain.py the sprites of their terrain.

Each level function builds into `b` in the structure frame (y = 0 the ground, x = 0 the
level's anchor, in the pieces' authored units; the world holds it SCALE times as big).
A level's `anchor` is a world x. What it builds after `b.outbuilding()` scores but is left out of the
target score."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kit  # noqa: E402
from kit import height, width  # noqa: E402

ASSETS = kit.ASSETS
field = kit.field
SCALE = kit.SCALE
GROUND_TOP = field.GROUND_TOP
SLING = field.SLING  # the same for every level: the bird area of the input sits on it
HALF_WIDTH = 12.75   # the level's side limits
# Where a level's left edge stands unless it says otherwise.
LEFT_EDGE = SLING[0] + field.SELECT[0] + 3.5  # clear of the pull circle and the flight's start
# How high the waiting bird sits above the ground (the selection point), in the world.
LAUNCH_HEIGHT = SLING[1] + 0.8 - GROUND_TOP
MAP_LOOKS = ["Sprites/Backdrops/Map0", "Sprites/Backdrops/Map1", "Sprites/Backdrops/Map2"]
MAP_NAMES = ["Meadow", "Canyon", "Glacier"]
LEVELS_PER_MAP = 15

R, BL, Y, K, W = "BirdRed", "BirdBlue", "BirdYellow", "BirdBlack", "BirdWhite"
S, M, G = "BasicSmall", "BasicMedium", "BasicBig"


class Level:
    def __init__(self, m, index, title, birds, anchor, build):
        self.map, self.index, self.title = m, index, title
        self.birds, self.anchor, self.build = list(birds), anchor, build
        self.wanted_target = None  # see TARGETS

    def _groups(self):
        """The blocks of the first structure and the rest. With a wanted target, the first
        structure takes blocks in building order until their points and the pigs' reach it:
        which template a block is copied from changes nothing in play, only the target."""
        blocks = self.build.blocks
        if self.wanted_target is None:
            return [x for x in blocks if x[4] == 0], [x for x in blocks if x[4] == 1]
        need = self.wanted_target - kit.PIG_POINTS * len(self.build.pigs)
        n, total = 0, 0
        while n < len(blocks) and (n == 0 or total < need):
            total += kit.POINTS[blocks[n][0]]
            n += 1
        return blocks[:n], blocks[n:]

    @property
    def target(self):
        """The level's target score: its first structure's blocks and its pigs."""
        first, _ = self._groups()
        return sum(kit.POINTS[x[0]] for x in first) + kit.PIG_POINTS * len(self.build.pigs)

    @property
    def key(self):
        return f"M{self.map}_{self.index:02d}"

    def structures(self):
        """(template name, blocks or terrain, kind) in the order of the level's structure list."""
        first, extra = self._groups()
        out = [(self.key, first, "blocks")]
        if extra:
            out.append((self.key + "_Out", extra, "blocks"))
        if self.build.terrain:
            out.append((self.key + "_Ground", self.build.terrain, "terrain"))
        return out

    def pig_positions(self):
        return [(kind, (round(self.anchor + SCALE * x, 4), round(GROUND_TOP + SCALE * y, 4)))
                for kind, x, y in self.build.pigs]


MAPS = [[] for _ in MAP_NAMES]
ERRORS = []  # every level's faults, so that one run names them all


def level(m, title, birds, anchor=None):
    """Registers a level. `anchor` is the world x of the structure frame's origin; left out,
    the level's left edge stands at LEFT_EDGE, close to the slingshot, which keeps the
    opening view (the camera fits the structure from the world's left end) narrow."""
    def wrap(fn):
        b = kit.Build()
        b.anchor = anchor if anchor is not None else 0.0
        where = f"level {m}-{len(MAPS[m])} ({title})"
        try:
            fn(b)
            if anchor is None:
                left = min([bx[1] for bx in b.boxes()] + [x - kit.PIG_RADIUS[k] for k, x, _ in b.pigs])
                b.anchor = LEFT_EDGE - SCALE * left
            if not b.pigs:
                raise kit.LevelError("no pigs")
            if not any(x[4] == 0 for x in b.blocks):
                raise kit.LevelError("no blocks in its first structure")
            b.check(b.anchor, HALF_WIDTH)
        except kit.LevelError as e:
            ERRORS.append(f"{where}: {e}")
        MAPS[m].append(Level(m, len(MAPS[m]), title, birds, b.anchor, b))
        return fn
    return wrap


def check():
    """Stops with every level fault found, one a line."""
    for (m, i), t in TARGETS.items():
        MAPS[m][i].wanted_target = t
    if ERRORS:
        raise SystemExit("\n".join(ERRORS))


def terrain_sprite_name(piece):
    shape, _, _, w, h, tw = piece
    name = f"{shape}_{round(w * 100)}x{round(h * 100)}"
    return name + (f"_{round(tw * 100)}" if shape == "hill" else "")


def terrain_pieces():
    """(map, piece) of every terrain piece of every level."""
    return [(lv.map, t) for levels in MAPS for lv in levels for t in lv.build.terrain]


# ---------------------------------------------------------------- shared shapes

def perch(b, world_x, above_launch, width=1.6, pig=S):
    """A slab of rock far out and high up, with a pig on it:
    `above_launch` world units above the waiting bird, where a bird at full pull falls
    short unless sped up."""
    x = b.at(world_x)
    t = b.platform(x, width, b.up(LAUNCH_HEIGHT + above_launch))
    b.pig(pig, x, t)


def shelves(b, world_x, heights):
    """Thin slabs one above the other far out, a pig on the near end of each: one bird
    reaches one of them, a fan of birds all three. `heights`: world heights of their tops."""
    for i, h in enumerate(heights):
        # Each shelf a little further than the one below: no shelf covers the pig under it.
        x = b.at(world_x) + 0.45 * i
        t = b.platform(x, 0.6, b.up(h), 0.1)
        b.pig(S, x - 0.15, t)


def hall(b, x, base, beam="icewood", post="wood", pig=M, floors=1, cap=None):
    """Rooms two planks wide, for the bigger pigs."""
    top = base
    for i in range(floors):
        top = b.room(x, top, beam, post, pig if i == 0 else None)
    return b.put(cap, x, top) if cap else top


def crate_stack(b, x, base, n, kind="coco"):
    return b.pyramid(kind, x, base, n)


def fence(b, x0, n, base, kind="spiller"):
    """Short posts in a row, one piece apart."""
    gap = width(kind) * 2
    for i in range(n):
        b.put(kind, x0 + i * gap, base)
    return base + height(kind)


def bricks(b, x0, base, cols, rows, kind="sblock"):
    """A wall of small blocks, `cols` wide and `rows` high, the first column centred on x0.
    Stacked in plain columns: laid in bond, the end bricks of every other row would sit
    on nothing under their centres."""
    top = base
    for _ in range(rows):
        top = b.row(kind, x0, cols, top)
    return top


def cave(b, x, floor, pig=G, width=1.8, roof=1.1):
    """A cliff whose face (at x, toward the slingshot) hides a pig in a cave at `floor`,
    behind a crack no bird gets into. Only a blast close by kills it: a black bird that hits
    the face slides down it and, left alone, blows at the foot, `floor` below the cave; one
    that lands on top blows `roof` above it. Both are out of reach for a big pig; a tap as
    the bird strikes the face is not. Returns the cliff's top."""
    inner = 2 * kit.PIG_RADIUS[pig] + 2 * kit.CLEAR
    window = 0.15
    lip = 0.15
    b.ledge(x + width / 2, width, floor)
    b.ledge(x + lip / 2, lip, inner - window, floor)
    back = x + lip + inner
    b.ledge((back + x + width) / 2, x + width - back, inner, floor)
    b.pig(pig, x + lip + inner / 2, floor)
    return b.ledge(x + width / 2, width, roof, floor + inner)


# ---------------------------------------------------------------- map 0: meadow

@level(0, "Hut", [R, R, R])
def _(b):
    top = b.room(0, 0, "wood", pig=S)
    for _ in range(3):
        top = b.put("coco", 0, top)
    b.put("btriangle", 0, top)
    b.pig(S, 1.1, 0)
    b.put("coco", 1.9, 0)


@level(0, "Two floors", [R, R, R])
def _(b):
    top = b.tower(0, 0, 2, "wood", pigs=[S, S])
    top = b.put("coco", 0, top)
    b.put("btriangle", 0, top)
    b.room(1.3, 0, "wood")
    b.put("coco", 1.3, 1.22)
    b.pig(S, 2.3, 0)


@level(0, "Glass house", [R, R, R])
def _(b):
    top = b.room(-0.5, 0, "ice", pig=S)
    b.room(0.5, 0, "ice", pig=S)
    top = b.put("icewood", 0, top)
    b.put("squre", -0.78, top)
    b.put("squre", 0.78, top)
    top = b.room(0, top, "ice", pig=S)
    for _ in range(3):
        top = b.put("sice", 0, top)
    t = b.room(1.5, 0, "ice", pig=S)
    t = b.room(1.5, t, "wood", "ice")
    b.put("squre", 1.5, t)


@level(0, "Row of sheds", [R, BL, BL])
def _(b):
    for x in (-1.0, 0, 1.0):
        top = b.room(x, 0, "wood", pig=S)
        b.put("coco", x, top)
    top = b.put("icewood", -0.5, 1.22 + 0.44)
    top = b.room(-0.5, top, "wood")
    b.put("coco", -0.5, top)


@level(0, "The bigger pig", [R, R, R])
def _(b):
    top = b.room(0, 0, "icewood", "wood", pig=M)
    b.put("coco", -0.78, top)
    b.put("coco", 0.78, top)
    top = b.room(0, top, "wood", pig=S)
    b.put("ktriangl", 0, top)
    t = b.wall(1.25, 0, "coco", 2)
    b.pig(S, 1.25, t)


@level(0, "On the hill", [R, Y, R])
def _(b):
    top = b.hill(0.5, 5.0, 2.8, 1.2)
    t = b.tower(0.0, top, 2, "wood", pigs=[S, S])
    b.put("ktriangl", 0.0, t)
    t = b.room(1.2, top, "wood", "ice", pig=S)
    b.put("coco", 1.2, t)
    b.pig(M, -2.6, 0)
    b.pyramid("coco", 3.95, 0, 4)


@level(0, "Long bridge", [Y, Y, R])
def _(b):
    top = b.bridge(0, 0, "icewood", "wood", pigs=[M])
    b.put("coco", -0.5, top)
    b.put("coco", 0.5, top)
    top = b.bridge(2.1, 0, "icewood", "wood", pigs=[S])
    b.put("box", 2.1, top)
    t = b.tower(4.3, 0, 2, "wood", pigs=[S, S])
    b.put("coco", 4.3, t)
    b.pyramid("coco", -2.0, 0, 2)


@level(0, "Three shelves", [BL, BL], -3.6)
def _(b):
    shelves(b, 7.5, (1.4, 2.25, 3.1))
    # A glass lookout on the way: a bird spent on it reaches no shelf.
    t = b.tower(0, 0, 2, "ice")
    b.put("squre", 0, t)


@level(0, "The big pig", [R, R, Y])
def _(b):
    top = b.room(0, 0, "blockline", "wood", pig=G)
    top = b.room(-0.5, top, "wood", pig=S)
    b.room(0.5, top - 1.22, "wood", pig=S)
    top = b.put("icewood", 0, top)
    b.put("btriangle", 0, top)
    b.put("coco", -0.7, top)
    b.put("coco", 0.7, top)
    t = b.pyramid("coco", -1.5, 0, 2)
    b.pig(S, -1.5, t)
    t = b.pyramid("coco", 1.8, 0, 3)
    b.pig(S, 1.8, t)


@level(0, "Far perch", [R, R, R, Y], -3.6)
def _(b):
    b.room(0, 0, "wood", pig=S)
    top = b.room(1.2, 0, "wood", pig=S)
    top = b.put("icewood", 0.6, top)
    t = b.room(0.6, top, "wood", pig=S)
    b.put("ktriangl", 0.6, t)
    b.pyramid("coco", 2.95, 0, 3)
    # Out at the end of the camera's travel, high up: only a bird sped up in flight gets there.
    perch(b, 11.6, 1.0)


@level(0, "Over the pit", [R, BL, Y])
def _(b):
    top = b.pit(0, 1.6, 1.6, 0.9)
    b.tower(-1.6, top, 2, "wood", pigs=[S, S])
    t = b.tower(1.6, top, 2, "wood", "ice", pigs=[S, None])
    b.put("coco", 1.6, t)
    b.pig(M, 0, 0)
    b.put("coco", -0.55, 0)
    b.put("coco", 0.55, 0)
    b.pyramid("coco", 3.9, 0, 2)


@level(0, "Twin towers", [R, Y, BL, R])
def _(b):
    lt = b.tower(-1.0, 0, 2, "wood", pigs=[S, S])
    rt = b.tower(1.0, 0, 2, "wood", "ice", pigs=[S, S])
    b.put("btriangle", -1.0, b.put("coco", -1.0, lt))
    b.put("btriangle", 1.0, b.put("coco", 1.0, rt))
    top = b.bridge(0, 0, "wood", "spiller", pigs=[None])
    b.put("coco", 0, top)
    # A stone keep just behind: the drive that fells both towers stops short of it.
    t = b.room(2.4, 0, "stone", "piller")
    b.room(2.4, t, "stone", "piller")


@level(0, "Meadow village", [R, BL, Y, R])
def _(b):
    for x in (-2.6, -1.3):
        top = b.room(x, 0, "wood", pig=S)
        b.put("ktriangl", x, top)
    t = b.tower(0.4, 0, 2, "wood", pigs=[S, S])
    t = b.put("coco", 0.4, t)
    b.put("btriangle", 0.4, t)
    t = b.room(2.2, 0, "icewood", "wood", pig=M)
    t = b.room(1.7, t, "wood")
    b.room(2.7, t - 1.22, "wood", pig=S)
    b.put("icewood", 2.2, t)
    b.pyramid("coco", 4.2, 0, 4)
    b.outbuilding()
    # A glass wall before the village: a flat shot breaks into it, one over it reaches the houses.
    for i in range(3):
        b.row("squre", -4.86, 4, i * 0.44)


@level(0, "Timber castle", [R, Y, BL, Y, R])
def _(b):
    top = b.hill(0, 6.4, 4.4, 0.8)
    b.castle(0, top, keep_floors=2, tower_floors=2, beam="icewood", post="wood",
             tower_roof="wood", pigs=([S, S], [M, S], [S, S]), cap="btriangle")
    gap = width("icewood") / 2 + width("wood") / 2 + 0.02
    for x in (-gap, gap):
        t = b.put("coco", x, top + 2 * 1.22)
        b.put("btriangle", x, t)
    t = b.pyramid("coco", 4.2, 0, 4)
    b.pig(M, 4.2, t)
    # The outer wall, of glass: a flat shot breaks into it, one over it reaches the castle.
    for i in range(3):
        b.row("squre", -4.84, 3, i * 0.44)


@level(0, "Great barn", [Y, BL, R, Y, BL], 2.6)
def _(b):
    t = b.room(0, 0, "blockline", "wood", pig=G)
    t2 = b.room(-0.5, t, "wood", pig=S)
    b.room(0.5, t, "wood", pig=S)
    t = b.put("blockline", 0, t2)
    t = b.room(0, t, "icewood", "wood", pig=M)
    b.roof(0, t, 1.8, "btriangle")
    for x in (-2.2, 2.2):
        tt = b.tower(x, 0, 3, "wood", "ice", pigs=[S, None, S])
        b.put("coco", x, tt)
    b.pyramid("coco", -3.7, 0, 2)
    b.pyramid("coco", 3.8, 0, 4)
    b.outbuilding()
    perch(b, 11.6, 1.2)


# ---------------------------------------------------------------- map 1: canyon

@level(1, "Stone hut", [R, R, R])
def _(b):
    top = b.tower(0, 0, 2, "stone", pigs=[S, S])
    top = b.put("sblock", 0, top)
    b.put("btriangle", 0, top)
    b.row("sstone", -1.4, 2, 0)
    b.put("sstone", -1.15, 0.22)
    b.pig(S, 1.0, 0)


@level(1, "Iron frame", [R, R, R])
def _(b):
    top = b.room(0, 0, "blockline", "piller", pig=M)
    b.put("sblock", -0.75, top)
    b.put("sblock", 0.75, top)
    t = b.room(0, top, "stone", pig=S)
    b.put("trianglebox", 0, t)
    b.pig(S, 1.25, 0)


@level(1, "The black bird", [K, R, R])
def _(b):
    top = b.room(0, 0, "icewood", "stone", pig=M)
    top = b.bunker(0, top, "sstone", "stone", S)
    top = b.put("stone", 0, top)
    top = b.wall(0, top, "sstone", 2)
    b.put("btriangle", 0, top)
    b.put("sstone", 1.3, 0)
    b.pig(S, 1.3, 0.22)
    # A stone tower beside the bunker, for a shot that brings both down.
    t = b.tower(2.7, 0, 3, "stone")
    b.put("sblock", 2.7, t)


@level(1, "The white bird", [W, W])
def _(b):
    # A tall wall in front, open from above.
    b.put("piller", -1.0, 0)
    b.put("piller", -1.0, 1.76)
    b.pig(M, 0, 0)
    b.put("spiller", 1.0, 0)
    b.pig(S, 1.0, 0.88)
    # Behind them a stone tower that a plain shot leaves standing and a lob brings down.
    t = b.tower(2.3, 0, 2, "stone")
    b.put("sblock", 2.3, t)


@level(1, "Two ledges", [R, R, W], 8.0)
def _(b):
    # The far ledge is a wall of rock too high for any flight: only a jump in the air gets
    # a bird over it, onto the pig sheltering at its foot.
    b.ledge(0, 0.7, 2.0)
    b.pig(S, 1.3, 0)
    b.pyramid("sstone", 2.2, 0, 2)
    t = b.ledge(-4.2, 2.4, 0.8)
    tt = b.tower(-4.6, t, 2, "stone", pigs=[None, S])
    b.put("sblock", -4.6, tt)
    tt = b.room(-3.5, t, "stone", pig=S)
    b.put("sstone", -3.5, tt)
    b.pyramid("sstone", -1.9, 0, 2)


@level(1, "Colonnade", [R, K, R, R])
def _(b):
    top = b.columns(-1.0, 3, 1.0, 0, "piller", "icewood")
    t = b.room(0, top, "icewood", "stone", pig=M)
    b.put("btriangle", -0.5, t)
    b.put("btriangle", 0.5, t)
    top = b.columns(1.9, 3, 1.0, 0, "piller", "icewood")
    t = b.room(2.4, top, "stone", pig=S)
    b.put("sblock", 2.4, t)
    b.row("sstone", 3.15, 1, top)
    b.room(-2.3, 0, "stone", pig=S)
    b.pyramid("sstone", -2.3, 1.22, 1)


@level(1, "Cliff cave", [R, R, K], 0.0)
def _(b):
    # Nothing is built against the cliff: a bird resting on rubble there would blow up too
    # close to the cave without a tap.
    top = cave(b, 0, 1.6)
    t = b.tower(-1.6, 0, 2, "stone", pigs=[S, S])
    b.put("btriangle", -1.6, t)


@level(1, "High wall", [R, W], 8.5)
def _(b):
    # A wall of rock too high for any flight: a bird gets over it only by jumping in the air.
    b.ledge(0, 0.5, 2.15)
    b.pig(S, 1.2, 0)
    b.put("sstone", 2.0, 0)
    t = b.tower(-3.2, 0, 2, "stone")
    t = b.put("sblock", -3.2, t)
    b.pig(S, -3.2, t)
    t = b.room(-2.0, 0, "stone")
    b.put("sstone", -2.0, t)
    b.row("sstone", -1.25, 2, 0)
    b.put("sstone", -1.0, 0.22)


@level(1, "High platforms", [W, Y, R])
def _(b):
    t = b.platform(-1.0, 1.6, 1.6)
    tt = b.room(-1.0, t, "stone", pig=S)
    b.put("sstone", -1.0, tt)
    t = b.platform(1.6, 1.6, 2.8)
    tt = b.room(1.6, t, "stone", pig=S)
    b.put("btriangle", 1.6, tt)
    b.pig(S, -2.6, b.pyramid("sstone", -2.6, 0, 2))
    # The tower at the back holds no pig: it is there to be brought down for three stars.
    t = b.tower(3.8, 0, 3, "stone")
    b.put("btriangle", 3.8, t)


@level(1, "Bridge over the gorge", [R, K, W, R])
def _(b):
    # The pigs hold the near side; the far ledge, the tower and the crates are the prize.
    top = b.pit(0, 2.0, 1.4, 1.2)
    t = b.room(-1.7, top, "stone", pig=S)
    b.put("sstone", -1.7, t)
    t = b.room(1.7, top, "stone")
    b.put("sstone", 1.7, t)
    t = b.room(3.6, 0, "stone")
    t = b.room(3.6, t, "stone")
    b.put("btriangle", 3.6, t)
    b.pig(S, -3.6, b.pyramid("sstone", -3.6, 0, 3))
    b.pyramid("coco", 4.95, 0, 3)


@level(1, "Vault", [K, K], 0.8)
def _(b):
    # The vault is the cliff: its pig is out of reach of every flight and of every blast
    # that waits for the bird to settle, twice over: two birds left alone on top or at
    # the foot do not add up to it. The fort's pig is for the other bird; the fort stands
    # well off, so that nothing it drops props a bird up against the cliff.
    cave(b, 0, 1.9, roof=1.4)
    t = b.tower(-2.8, 0, 2, "stone", pigs=[None, S])
    b.put("sblock", -2.8, t)


@level(1, "Ledge fort", [W, W, R])
def _(b):
    t = b.ledge(1.2, 4.4, 1.0)
    b.put("piller", -0.7, t)
    b.put("piller", -0.7, t + 1.76)
    b.pig(M, 0.3, t)
    b.put("spiller", 1.6, t)
    b.pig(S, 1.6, t + 0.88)
    # Behind the fort a stone tower that a plain shot leaves standing and a lob brings down.
    tt = b.tower(2.85, t, 2, "stone")
    b.put("sblock", 2.85, tt)


@level(1, "Canyon fort", [R, K, W, R, K])
def _(b):
    top = b.ledge(0.6, 5.0, 0.6)
    b.castle(0.6, top, keep_floors=2, tower_floors=3, beam="blockline", post="piller",
             tower_roof="stone", cap="btriangle")
    # The guards stand on the towers' roofs: a plain shot picks them off and leaves the
    # castle, which is the three-star part.
    roof = top + 3 * (width("stone") + height("stone"))
    gap = width("blockline") / 2 + width("stone") / 2 + 0.02  # where castle() puts its towers
    for x in (0.6 - gap, 0.6 + gap):
        b.pig(S, x, roof)
    b.pyramid("sstone", -3.2, 0, 3)
    b.pig(S, -3.2, 0.66)
    t = b.pyramid("coco", 4.15, 0, 4)
    b.pig(S, 4.15, t)


@level(1, "Iron citadel", [R, W, K, R, K])
def _(b):
    # The guards wait in front, in and on the near bunker; the citadel behind them is empty,
    # and bringing it down is the three-star part.
    t = b.room(0, 0, "blockline", "piller")
    t = b.put("blockline", 0, t)
    t2 = b.room(-0.5, t, "stone")
    b.room(0.5, t, "stone")
    t = b.put("blockline", 0, t2)
    b.roof(0, t, 1.8)
    for x in (-2.3, 2.3):
        tt = b.tower(x, 0, 3, "stone")
        b.put("sblock", x, tt)
    b.pig(S, -4.2, b.bunker(-4.2, 0, "sblock", "stone", S))
    b.room(4.2, 0, "stone", "sblock")  # an empty bunker


@level(1, "Stone bridge", [R, W, K, Y, K, R])
def _(b):
    # The pigs stand on the near side of the gorge; the towers and the bridge beyond are
    # worth more than they are, for a player who brings them down before the last pig.
    top = b.pit(2.0, 2.2, 2.0, 0.8)
    t = b.tower(0.3, top, 3, "stone")
    b.put("btriangle", 0.3, t)
    b.wall(4.7, top, "sstone", 2)
    t = b.tower(3.7, top, 3, "stone")
    b.put("btriangle", 3.7, t)
    b.bridge(2.0, 0, "blockline", "piller")
    t = b.room(-2.2, 0, "blockline", "piller", pig=M)
    b.roof(-2.2, t, 1.8)
    b.pig(S, -4.3, b.pyramid("sstone", -4.3, 0, 4))


# ---------------------------------------------------------------- map 2: glacier

@level(2, "Ice hut", [R, R, R])
def _(b):
    top = b.room(0, 0, "ice", pig=S)
    top = b.put("bice", 0, top)
    for _ in range(4):
        top = b.put("squre", 0, top)
    b.put("sice", 0, top)
    b.put("squre", 1.0, 0)
    b.pig(S, 1.0, 0.44)
    b.put("squre", -1.0, 0)


@level(2, "Icicles", [R, BL, BL])
def _(b):
    for x in (-0.9, 0.9):
        top = b.put("bice", x, 0)
        top = b.tower(x, top, 2, "ice", pigs=[S, None])
        top = b.put("sice", x, top)
        b.put("sice", x, top)
    b.pig(M, 0, 0)


@level(2, "Stone and ice", [R, Y, R])
def _(b):
    top = b.room(0, 0, "icewood", "piller", pig=M)
    t = b.room(-0.5, top, "ice", "stone", pig=S)
    b.room(0.5, top, "ice", "stone", pig=S)
    b.put("icewood", 0, t)
    b.pyramid("squre", 1.5, 0, 2)
    # A stone lookout behind the house, which the plain shot leaves standing.
    t = b.tower(2.9, 0, 2, "stone")
    b.put("block", 2.9, t)


@level(2, "Frozen shelves", [BL], -3.6)
def _(b):
    # Shelves straight above one another: a bird that knocks one pig off falls clear of
    # the shelves below it, and only the split's fan reaches all three.
    for h, dx in ((1.0, 0.0), (2.1, 0.0), (3.2, 0.0)):
        x = b.at(6.4) + dx
        t = b.platform(x, 0.6, b.up(h), 0.1)
        b.pig(S, x - 0.15, t)
    b.room(0, 0, "ice")


@level(2, "Far floe", [R, Y], -3.6)
def _(b):
    t = b.room(0, 0, "ice", pig=S)
    b.put("squre", 0, t)
    # The floe far out: a pig at its near end and a cairn of ice cubes behind it, which a
    # bird that strikes the pig full on scatters off the edge.
    x = b.at(11.6)
    t = b.platform(x, 1.6, b.up(LAUNCH_HEIGHT + 1.0))
    b.pig(S, x - 0.55, t)
    b.pyramid("sice", x + 0.15, t, 4)


@level(2, "Igloo hill", [R, BL, Y])
def _(b):
    top = b.hill(0, 2.9, 1.8, 1.0)
    top = b.pyramid("squre", 0, top, 4)
    top = b.put("squre", 0, top)
    top = b.put("squre", 0, top)
    b.pig(S, 0, top)


@level(2, "Glass spires", [W, BL, Y])
def _(b):
    for x in (-1.0, 1.0):
        t = b.tower(x, 0, 2, "ice", pigs=[S, S])
        t = b.wall(x, t, "squre", 2)
        b.put("sice", x, t)
    t = b.put("bice", 0, 0)
    b.put("squre", 0, t)
    b.pig(S, 0, t + 0.44)
    # An iron wall beside the spires, a pig on top.
    t = bricks(b, 2.05, 0, 3, 6)
    t = b.put("stone", 2.55, t)
    b.pig(S, 2.55, t)


@level(2, "Ridge", [Y, K, W, R])
def _(b):
    t = b.ledge(0, 2.4, 1.2)
    t = b.room(0, t, "ice", "stone", pig=S)
    b.put("kice", 0, t)
    t = b.room(3.0, 0, "icewood", "piller", pig=M)
    b.put("squre", 2.25, t)
    b.put("squre", 3.75, t)
    t = b.put("bice", 3.0, t)
    b.pig(S, 3.0, t)
    b.pyramid("squre", -2.2, 0, 3)
    t = b.pyramid("squre", 5.0, 0, 4)
    b.pig(S, 5.0, t)


@level(2, "Ice well", [W, W], -1.5)
def _(b):
    # A pig at the bottom of a crack in the ice, too narrow for any bird: only an egg
    # dropped from right above kills it. Ice cubes falling in from the rim do not.
    t = b.pit(0, 0.45, 1.0, 1.6)
    b.pig(S, 0, 0)
    b.pyramid("sice", 0.82, t, 3)
    t = b.tower(2.6, 0, 2, "ice", pigs=[None, S])
    b.put("bice", 2.6, t)


@level(2, "Stone cellar", [R, K], 0.8)
def _(b):
    # A big pig walled into the glacier: only a blast set off as the bird strikes reaches
    # it. What the bird knocks down in front stays well off the ice wall.
    cave(b, 0, 1.9, roof=1.4)
    t = b.room(-2.6, 0, "ice", pig=S)
    b.put("bice", -2.6, t)


@level(2, "Floating floes", [BL, BL])
def _(b):
    for y, x in ((0.8, 0.5), (2.0, 0.9), (3.2, 1.3)):
        t = b.platform(x, 1.3, y)
        b.pig(S, x - 0.2, t)
        b.put("squre", x + 0.35, t)
    b.room(-0.8, 0, "ice", pig=S)


@level(2, "Frozen gate", [R, K, W, BL])
def _(b):
    top = b.pit(0.5, 1.0, 1.0, 1.0)
    t = b.tower(-0.5, top, 2, "ice", "stone", pigs=[S, S])
    t = b.put("squre", -0.5, t)
    b.put("sice", -0.5, t)
    t = b.tower(1.5, top, 2, "ice", pigs=[S, None])
    t = b.put("squre", 1.5, t)
    b.put("squre", 1.5, t)
    b.pig(M, 0.5, 0)
    # A gatehouse of iron bricks: the shot that brings the ice down leaves it standing.
    t = bricks(b, 2.3, 0, 2, 5)
    t = b.put("stone", 2.55, t)
    b.pig(S, 2.55, t)


@level(2, "Glacier fortress", [K, W, BL, Y, R])
def _(b):
    t = b.ledge(0, 5.4, 0.5)
    b.castle(0, t, keep_floors=2, tower_floors=3, beam="icewood", post="piller",
             tower_roof="ice", pigs=([S, None, S], [M, S], [S, S, None]), cap="btriangle")
    b.pyramid("squre", -3.6, 0, 3)
    # The armoury behind the walls, iron stacked on its floor and ice above: the
    # fortress's fall leaves it standing, a higher shot brings it down.
    b.wall(3.95, 0, "block", 3)
    t = hall(b, 3.95, 0, "blockline", "piller", pig=None)
    b.pyramid("sice", 3.95, t, 3)
    t = hall(b, 3.95, t, "blockline", "piller", pig=None)
    b.roof(3.95, t, 1.8)


@level(2, "Ice palace", [W, K, BL, Y, R])
def _(b):
    t = b.room(0, 0, "blockline", "piller", pig=G)
    t = b.put("icewood", 0, t)
    t2 = b.room(-0.5, t, "ice", pig=S)
    b.room(0.5, t, "ice", pig=S)
    t = b.put("icewood", 0, t2)
    b.room(0, t, "icewood", "ice", pig=M)
    for x in (-2.3, 2.3):
        tt = b.tower(x, 0, 3, "ice", pigs=[S, None, S])
        b.put("squre", x, tt)
    # The treasury beside the palace, iron stacked on both its floors.
    t = 0
    for _ in range(2):
        bricks(b, 3.63, t, 2, 7)
        t = hall(b, 3.88, t, "blockline", "piller", pig=None)
    b.roof(3.88, t, 1.8)


@level(2, "Avalanche", [BL, Y, K, W, BL, R])
def _(b):
    # A glacier of small blocks: the heaviest level.
    b.pyramid("squre", 0, 0, 8)
    b.pig(S, 0, 0.44 * 8)
    for x in (-2.4, 2.4):
        t = b.tower(x, 0, 3, "ice", pigs=[S, S, S])
        b.put("squre", x, t)
    t = b.bridge(4.5, 0, "icewood", "piller", pigs=[M])
    b.row("sice", 3.84, 7, t)
    b.pyramid("sice", -4.1, 0, 5)


# How many of each map's first levels are generous: their plain first clear earns three
# stars while the map teaches.
GENEROUS = [4, 2, 2]

# Target scores wanted, by (map, level): three stars need more than two thirds of the
# target. Written by tools/levels/targets.py from the checker's full search: a map's
# generous first levels, and every level whose plain first clear already breaks nearly all
# there is, let that clear earn three stars; the others put the line between the first
# clear and the best one, at least a block's points clear of each.
TARGETS = {
    (0, 0): 205,
    (0, 1): 465,
    (0, 2): 765,
    (0, 3): 595,
    (0, 4): 455,
    (0, 5): 790,
    (0, 6): 710,
    (0, 7): 330,
    (0, 8): 885,
    (0, 9): 665,
    (0, 10): 650,
    (0, 11): 945,
    (0, 12): 1580,
    (0, 13): 1520,
    (0, 14): 1785,
    (1, 0): 460,
    (1, 1): 445,
    (1, 2): 745,
    (1, 3): 325,
    (1, 4): 620,
    (1, 5): 810,
    (1, 6): 360,
    (1, 7): 445,
    (1, 8): 730,
    (1, 9): 540,
    (1, 10): 280,
    (1, 11): 355,
    (1, 12): 1460,
    (1, 13): 1255,
    (1, 14): 820,
    (2, 0): 235,
    (2, 1): 610,
    (2, 2): 740,
    (2, 3): 175,
    (2, 4): 405,
    (2, 5): 260,
    (2, 6): 1180,
    (2, 7): 975,
    (2, 8): 400,
    (2, 9): 205,
    (2, 10): 365,
    (2, 11): 965,
    (2, 12): 1660,
    (2, 13): 2305,
    (2, 14): 2635,
}
