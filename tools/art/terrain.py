#!/usr/bin/env python3
"""Terrain sprites: one SVG per distinct terrain piece of the levels (a block of earth,
a raised slab, a flat-topped hill), in each map's look, at 100 pixels per world unit and
exactly the size of the piece's collider.

    terrain.py OUT   (OUT stands for assets/: writes OUT/Sprites/Terrain/Map*/)"""
import math
import os
import random
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "levels"))
import svgkit  # noqa: E402
from svgkit import Doc, f, poly_d  # noqa: E402
import maps  # noqa: E402

PPU = 100

# Per map: body gradient (top, bottom), strata colour, top band (colour, highlight), outline.
LOOKS = [
    {"body": ("#a86d3e", "#6e4222"), "strata": "#5c3519", "cap": ("#6cc444", "#a6e878"), "line": "#3e2410",
     "stones": "#c2ab8c"},
    {"body": ("#e09a58", "#a0522a"), "strata": "#8a4424", "cap": ("#f4c486", "#ffe0b0"), "line": "#5a2a14",
     "stones": "#ffd8a8"},
    {"body": ("#7a98c4", "#3e5a88"), "strata": "#34507e", "cap": ("#eef8ff", "#ffffff"), "line": "#1e3050",
     "stones": "#c6ecff"},
]


def outline_points(shape, w, h, top_w):
    """The piece's outline in pixels, y down, inside a w x h box."""
    if shape == "hill":
        inset = (w - top_w) / 2
        return [(0, h), (inset, 0), (w - inset, 0), (w, h)]
    return [(0, h), (0, 0), (w, 0), (w, h)]


def draw(look, shape, w_units, h_units, top_units, seed):
    w, h, tw = w_units * PPU, h_units * PPU, top_units * PPU
    rnd = random.Random(seed)
    L = LOOKS[look]
    d = Doc(w, h)
    outline = outline_points(shape, w, h, tw)
    body = d.lin([(0, L["body"][0]), (1, L["body"][1])], 0, 0, 0, h)
    d.add(f'<path d="{poly_d(outline)}" fill="{body}"/>')
    # Strata: wavy bands clipped to the outline, darker toward the foot.
    for i in range(1, int(h / 34) + 1):
        y = i * 34 + rnd.uniform(-6, 6)
        pts = []
        for k in range(0, int(w) + 21, 20):
            pts.append((k, y + 4 * math.sin(k / 37.0 + i)))
        poly = pts + [(w, y + 7), (0, y + 7)]
        clipped = svgkit.clip_poly(poly, outline) if shape == "hill" else poly
        if len(clipped) >= 3:
            d.add(f'<path d="{poly_d(clipped)}" fill="{L["strata"]}" fill-opacity="{f(0.18 + 0.03 * i)}"/>')
    # Stones set into the body.
    for _ in range(int(w * h / 5200)):
        x, y = rnd.uniform(12, w - 12), rnd.uniform(26, h - 8)
        if shape == "hill" and not svgkit.inside_convex((x, y), outline, 10):
            continue
        rx, ry = rnd.uniform(4, 9), rnd.uniform(3, 6)
        d.add(f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(rx)}" ry="{f(ry)}" fill="{L["stones"]}" fill-opacity="0.55"/>')
    # The top band (grass, sand, snow) follows the top edge and its slopes.
    cap_h = min(16.0, h * 0.3)
    if shape == "hill":
        inset = (w - tw) / 2
        s = cap_h * inset / h
        cap = [(inset, 0), (w - inset, 0), (w - inset + s, cap_h), (inset - s, cap_h)]
    else:
        cap = [(0, 0), (w, 0), (w, cap_h), (0, cap_h)]
    d.add(f'<path d="{poly_d(cap)}" fill="{L["cap"][0]}"/>')
    lip = cap[:2] + [(cap[1][0], 3.5), (cap[0][0], 3.5)]
    d.add(f'<path d="{poly_d(lip)}" fill="{L["cap"][1]}"/>')
    # Tufts hanging under the band.
    x = cap[3][0] + 6
    while x < cap[2][0] - 6:
        r = rnd.uniform(3, 6)
        d.add(f'<circle cx="{f(x)}" cy="{f(cap_h)}" r="{f(r)}" fill="{L["cap"][0]}"/>')
        x += rnd.uniform(9, 16)
    d.add(f'<path d="{poly_d(outline)}" fill="none" stroke="{L["line"]}" stroke-width="3" stroke-linejoin="round"/>')
    return d


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} OUT   (OUT stands for assets/)")
    out = os.path.join(sys.argv[1], "Sprites", "Terrain")
    made = set()
    for m, piece in maps.terrain_pieces():
        name = maps.terrain_sprite_name(piece)
        if (m, name) in made:
            continue
        made.add((m, name))
        shape, _, _, w, h, tw = piece
        folder = os.path.join(out, f"Map{m}")
        os.makedirs(folder, exist_ok=True)
        draw(m, shape, w, h, tw, seed=zlib.crc32(f"{m}/{name}".encode())).save(os.path.join(folder, name + ".svg"))
    # Sprites of pieces that are gone go with them.
    for folder in os.listdir(out):
        for f in os.listdir(os.path.join(out, folder)):
            m = int(folder[3:]) if folder.startswith("Map") and folder[3:].isdigit() else -1
            if f.endswith(".svg") and (m, f[:-4]) not in made:
                os.remove(os.path.join(out, folder, f))
    print("wrote", len(made), "terrain sprites to", os.path.normpath(out))


if __name__ == "__main__":
    main()
