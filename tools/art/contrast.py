#!/usr/bin/env python3
"""Prints how well the pieces stand off the backdrop behind them: the contrast ratio
(relative luminance, (L1 + 0.05) / (L2 + 0.05)) between each piece's edge and every
colour of each map's backdrop that lies behind the play band (the near and far hills'
gradients, and the sky's gradient over the height where structures stand).

    tools/art/contrast.py [ASSETS]      (default: the repository's assets/)

A piece's edge is its dark outline around its own face colour (the trail dot: a dark
rim around a white face); against each backdrop colour the better of the two counts, as
the eye finds the edge by whichever stands off it: the outline on light meadows, sand
and snow, the face on dark skies. Reads the generated sprites only. Exit 1 when a pig,
an ice block or the trail dot falls under 2:1 against any colour of any map."""
import os
import re
import sys
from collections import Counter

GOAL = 2.0
MAPS = ["Map0", "Map1", "Map2"]
# The sky art is 1400 px over y = -7..7 below a plain zenith; the play band (the ground
# line up to the tallest structures, about y = -4.4..1.5) is this part of its gradient.
SKY_BAND = (0.40, 0.82)


def luminance(hexcol):
    h = hexcol.lstrip("#")
    rgb = [int(h[i:i + 2], 16) / 255 for i in (0, 2, 4)]
    lin = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in rgb]
    return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]


def ratio(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def mix(a, b, t):
    pa = [int(a.lstrip("#")[i:i + 2], 16) for i in (0, 2, 4)]
    pb = [int(b.lstrip("#")[i:i + 2], 16) for i in (0, 2, 4)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(pa, pb))


def read(path):
    with open(path) as f:
        return f.read()


def gradients(svg):
    """id -> [(offset, colour)] of every linear gradient."""
    out = {}
    for m in re.finditer(r'<linearGradient id="([^"]+)"[^>]*>(.*?)</linearGradient>', svg, re.S):
        stops = [(float(o), c) for o, c in re.findall(r'<stop offset="([0-9.]+)" stop-color="(#[0-9a-fA-F]{6})"', m.group(2))]
        out[m.group(1)] = stops
    return out


def sample(stops, t):
    for (o0, c0), (o1, c1) in zip(stops, stops[1:]):
        if o0 <= t <= o1:
            return mix(c0, c1, 0 if o1 == o0 else (t - o0) / (o1 - o0))
    return stops[0][1] if t < stops[0][0] else stops[-1][1]


def backdrop(assets, m):
    base = os.path.join(assets, "Sprites", "Backdrops", m)
    cols = []
    for layer in ("Near", "Far"):
        for stops in gradients(read(os.path.join(base, layer + ".svg"))).values():
            cols += [c for _, c in stops]
    sky = gradients(read(os.path.join(base, "Sky.svg"))).get("sky")
    if sky:
        lo, hi = SKY_BAND
        cols += [sample(sky, lo + (hi - lo) * i / 4) for i in range(5)]
    return sorted(set(c.lower() for c in cols))


def main_stroke(path):
    return Counter(re.findall(r'stroke="(#[0-9a-fA-F]{6})"', read(path))).most_common(1)[0][0]


def main_fill(path):
    return Counter(re.findall(r'fill="(#[0-9a-fA-F]{6})"', read(path))).most_common(1)[0][0]


def outline_stroke(path):
    """The stroke of the block's outline: the unfilled element drawn along its edge."""
    m = re.search(r'fill="none" stroke="(#[0-9a-fA-F]{6})"', read(path))
    return m.group(1) if m else main_stroke(path)


def pieces(assets):
    """(name, edge colours, held to the goal)."""
    s = os.path.join(assets, "Sprites")
    out = []
    for k in ("BasicSmall", "BasicMedium", "BasicBig"):
        f = os.path.join(s, "Pigs", k + "_idle.svg")
        out.append((f"pig {k}", [main_stroke(f), main_fill(f)], True))
    for kind, label in (("ice", "ice"), ("wood", "wood"), ("stone", "stone"), ("block", "iron")):
        f = os.path.join(s, "Blocks", kind + "_0.svg")
        out.append((f"block {label}", [outline_stroke(f), main_fill(f)], kind == "ice"))
    dot = re.findall(r'<circle [^>]*fill="(#[0-9a-fA-F]{6})"', read(os.path.join(s, "Particles", "TrailDot.svg")))
    out.append(("trail dot", dot[:2], True))
    for b in ("BirdRed", "BirdBlue", "BirdYellow", "BirdBlack", "BirdWhite"):
        f = os.path.join(s, "Birds", b + "_idle.svg")
        out.append((f"bird {b[4:].lower()}", [main_stroke(f), main_fill(f)], False))
    return out


def main(argv):
    assets = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    ok = True
    backs = {m: backdrop(assets, m) for m in MAPS}
    print(f"least contrast of a piece's edge against its backdrop (goal {GOAL}:1 for pigs, ice, trail)")
    print("  piece            " + "".join(f"{m:>16}" for m in MAPS))
    for name, cols, held in pieces(assets):
        row = f"  {name:<16} "
        for m in MAPS:
            worst = min((max(ratio(c, b) for c in cols), b) for b in backs[m])
            row += f"{worst[0]:7.2f} ({worst[1]})"
            if held and worst[0] < GOAL:
                ok = False
        print(row + ("" if held else "   (shown only)"))
    print("contrast: every goal met" if ok else "contrast: goals missed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
