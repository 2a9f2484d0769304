"""Generates the interface sprites (1280x720 reference screen, pixels)."""
import math
import os
import re
import sys

from svgkit import Doc, el, f, pts, poly_d, clip_poly, rect_poly, star_points, mix, hex2rgb, rgb2hex

if len(sys.argv) != 2:
    sys.exit(f"usage: {sys.argv[0]} OUT   (OUT stands for assets/: writes OUT/Sprites/UI)")
OUT = os.path.join(sys.argv[1], "Sprites", "UI")

# face-top, face-bottom, rim, lip
COLOURS = {
    "green": ("#a6ec5c", "#4fae22", "#2c7512", "#24600d"),
    "orange": ("#ffd057", "#f08a12", "#ad5a06", "#8a4604"),
    "blue": ("#7fd3ff", "#2489dd", "#14569c", "#0f447d"),
    "red": ("#ff8a74", "#dc3a2e", "#97211a", "#771914"),
    "grey": ("#e2e6ea", "#9aa2aa", "#5d656d", "#4a5158"),
}


def save(doc, name):
    doc.save(os.path.join(OUT, name))


# ------------------------------------------------------------------ buttons

def button_round(colour):
    top, bot, rim, lip = COLOURS[colour]
    d = Doc(96, 96)
    d.add(el("circle", cx=48, cy=51, r=44.5, fill=lip))
    g = d.lin([(0, top), (0.55, mix(top, bot, 0.6)), (1, bot)], 0, 4, 0, 90)
    d.add(el("circle", cx=48, cy=46.5, r=43, fill=g, stroke=rim, stroke_width=2.5))
    d.add(el("circle", cx=48, cy=46.5, r=37, fill="none", stroke="#ffffff", stroke_width=1.5, stroke_opacity=0.22))
    gl = d.lin([(0, "#ffffff", 0.55), (1, "#ffffff", 0.0)], 0, 8, 0, 40)
    d.add(el("ellipse", cx=48, cy=25, rx=30, ry=16, fill=gl))
    d.add(el("path", d="M16 62 A36 36 0 0 0 80 62", fill="none", stroke=rim, stroke_width=2.5, stroke_opacity=0.25,
             stroke_linecap="round"))
    save(d, f"Button_round_{colour}.svg")


def button_wide(colour):
    top, bot, rim, lip = COLOURS[colour]
    d = Doc(280, 88)
    d.add(el("rect", x=1, y=8, width=278, height=79, rx=36, fill=lip))
    g = d.lin([(0, top), (0.55, mix(top, bot, 0.6)), (1, bot)], 0, 2, 0, 80)
    d.add(el("rect", x=2.25, y=2.25, width=275.5, height=77.5, rx=35, fill=g, stroke=rim, stroke_width=2.5))
    d.add(el("rect", x=8, y=7.5, width=264, height=67, rx=30, fill="none", stroke="#ffffff", stroke_width=1.5,
             stroke_opacity=0.22))
    gl = d.lin([(0, "#ffffff", 0.55), (1, "#ffffff", 0.0)], 0, 6, 0, 38)
    d.add(el("rect", x=18, y=7, width=244, height=30, rx=15, fill=gl))
    save(d, f"Button_wide_{colour}.svg")


# ------------------------------------------------------------------ icons (64x64, white with a soft shadow)

def glyph(name, c, op):
    """Elements of one icon glyph in colour c and opacity op."""
    F = dict(fill=c, fill_opacity=op if op != 1 else None)
    S = lambda w: dict(fill="none", stroke=c, stroke_width=w, stroke_opacity=op if op != 1 else None,
                       stroke_linecap="round", stroke_linejoin="round")
    FS = lambda w: dict(fill=c, fill_opacity=op if op != 1 else None, stroke=c, stroke_width=w,
                        stroke_opacity=op if op != 1 else None, stroke_linejoin="round")
    e = []
    if name == "play":
        e.append(el("polygon", points=pts([(24, 15), (49, 32), (24, 49)]), **FS(7)))
    elif name == "pause":
        e.append(el("rect", x=16, y=13, width=12, height=38, rx=4, **F))
        e.append(el("rect", x=36, y=13, width=12, height=38, rx=4, **F))
    elif name == "restart":
        cx, cy, r = 32, 33, 16
        a0, a1 = math.radians(-55), math.radians(-125 + 360)
        p0 = (cx + r * math.cos(a0), cy + r * math.sin(a0))
        p1 = (cx + r * math.cos(a1), cy + r * math.sin(a1))
        e.append(el("path", d=f"M{f(p0[0])} {f(p0[1])} A{r} {r} 0 1 1 {f(p1[0])} {f(p1[1])}", **S(7)))
        # arrowhead at the end, pointing along the clockwise direction
        t = (-math.sin(a1), math.cos(a1))
        n = (math.cos(a1), math.sin(a1))
        tip = (p1[0] + t[0] * 9, p1[1] + t[1] * 9)
        b0 = (p1[0] - t[0] * 2 + n[0] * 9, p1[1] - t[1] * 2 + n[1] * 9)
        b1 = (p1[0] - t[0] * 2 - n[0] * 9, p1[1] - t[1] * 2 - n[1] * 9)
        e.append(el("polygon", points=pts([tip, b0, b1]), **FS(3)))
    elif name == "home":
        e.append(el("polygon", points=pts([(32, 9), (55, 30), (9, 30)]), **FS(5)))
        e.append(el("rect", x=40, y=11, width=7, height=12, rx=1.5, **F))
        e.append(el("path", d="M15 28 H49 V50 A4 4 0 0 1 45 54 H19 A4 4 0 0 1 15 50 Z M27 54 V41 A3 3 0 0 1 30 38 H34 "
                     "A3 3 0 0 1 37 41 V54 Z", fill_rule="evenodd", **F))
    elif name == "levels":
        for i in range(3):
            for j in range(3):
                e.append(el("rect", x=10 + i * 15, y=10 + j * 15, width=12, height=12, rx=3, **F))
    elif name in ("next", "back"):
        p = [(11, 25), (31, 25), (31, 13), (53, 32), (31, 51), (31, 39), (11, 39)]
        if name == "back":
            p = [(64 - x, y) for x, y in p]
        e.append(el("polygon", points=pts(p), **FS(5)))
    elif name in ("sound_on", "sound_off"):
        e.append(el("polygon", points=pts([(9, 25), (18, 25), (30, 14), (30, 50), (18, 39), (9, 39)]), **FS(4)))
        if name == "sound_on":
            for r in (9, 18):
                a = math.radians(45)
                p0 = (33 + r * math.cos(-a), 32 + r * math.sin(-a))
                p1 = (33 + r * math.cos(a), 32 + r * math.sin(a))
                e.append(el("path", d=f"M{f(p0[0])} {f(p0[1])} A{r} {r} 0 0 1 {f(p1[0])} {f(p1[1])}", **S(5)))
        else:
            e.append(el("line", x1=39, y1=24, x2=55, y2=40, **S(6)))
            e.append(el("line", x1=55, y1=24, x2=39, y2=40, **S(6)))
    elif name == "share":
        e.append(el("line", x1=44, y1=16, x2=20, y2=32, **S(4.5)))
        e.append(el("line", x1=20, y1=32, x2=44, y2=48, **S(4.5)))
        for x, y in ((44, 16), (20, 32), (44, 48)):
            e.append(el("circle", cx=x, cy=y, r=8, **F))
    elif name == "reset":
        e.append(el("path", d="M26 13 V10 A2 2 0 0 1 28 8 H36 A2 2 0 0 1 38 10 V13", **S(4)))
        e.append(el("rect", x=11, y=13, width=42, height=7, rx=3.5, **F))
        e.append(el("path", d="M15 23 H49 L46 52 A4 4 0 0 1 42 56 H22 A4 4 0 0 1 18 52 Z "
                     "M24 29 V49 H28 V29 Z M30 29 V49 H34 V29 Z M36 29 V49 H40 V29 Z", fill_rule="evenodd", **F))
    elif name == "close":
        e.append(el("line", x1=18, y1=18, x2=46, y2=46, **S(10)))
        e.append(el("line", x1=46, y1=18, x2=18, y2=46, **S(10)))
    elif name == "video":
        e.append(el("path", d="M12 17 H38 A5 5 0 0 1 43 22 V42 A5 5 0 0 1 38 47 H12 A5 5 0 0 1 7 42 V22 A5 5 0 0 1 12 17 Z "
                     "M20 24 L33 32 L20 40 Z", fill_rule="evenodd", **F))
        e.append(el("polygon", points=pts([(45, 29), (56, 21), (56, 43), (45, 35)]), **FS(3)))
    elif name == "lock":
        e.append(el("path", d="M21 29 V22 A11 11 0 0 1 43 22 V29", **S(6)))
        e.append(el("path", d="M19 27 H45 A5 5 0 0 1 50 32 V51 A5 5 0 0 1 45 56 H19 A5 5 0 0 1 14 51 V32 A5 5 0 0 1 19 27 Z "
                     "M32 34 A4.5 4.5 0 0 1 34.6 42.2 L36 49 H28 L29.4 42.2 A4.5 4.5 0 0 1 32 34 Z",
                     fill_rule="evenodd", **F))
    return e


ICONS = ["play", "pause", "restart", "home", "levels", "next", "sound_on", "sound_off", "share", "reset", "back",
         "close", "video", "lock"]


def icon(name):
    d = Doc(64, 64)
    d.add('<g transform="translate(0 2.5)">')
    for s in glyph(name, "#000000", 0.3):
        d.add(s)
    d.add("</g>")
    for s in glyph(name, "#ffffff", 1):
        d.add(s)
    save(d, f"Icon_{name}.svg")


# ------------------------------------------------------------------ panels

def panel():
    d = Doc(640, 480)
    d.add(el("rect", x=4, y=14, width=632, height=464, rx=42, fill="#5e3414"))
    g = d.lin([(0, "#d89050"), (0.5, "#c07534"), (1, "#9c5a24")], 0, 4, 0, 470)
    d.add(el("rect", x=5.5, y=5.5, width=629, height=463, rx=40, fill=g, stroke="#5c3413", stroke_width=3))
    # grain on the frame
    for i, y in enumerate((13, 20, 455, 462)):
        d.add(el("path", d=f"M60 {y} C 180 {y - 3}, 300 {y + 3}, 420 {y} S 560 {y - 2}, 590 {y}", fill="none",
                 stroke="#8a4f1e", stroke_width=1.3, stroke_opacity=0.55, stroke_linecap="round"))
    for x in (14, 21, 619, 626):
        d.add(el("path", d=f"M{x} 70 C {x - 2} 170, {x + 2} 300, {x} 410", fill="none", stroke="#8a4f1e",
                 stroke_width=1.3, stroke_opacity=0.55, stroke_linecap="round"))
    d.add(el("path", d="M46 9.5 H594", stroke="#ffd7a0", stroke_width=2, stroke_opacity=0.6, stroke_linecap="round"))
    # cream board
    d.add(el("rect", x=29, y=32, width=582, height=416, rx=25, fill="#7a4519", fill_opacity=0.55))
    cg = d.lin([(0, "#fff8e4"), (1, "#f6dfae")], 0, 30, 0, 444)
    d.add(el("rect", x=30, y=29, width=580, height=414, rx=24, fill=cg, stroke="#8a5428", stroke_width=3))
    d.add(el("rect", x=34, y=33, width=572, height=16, rx=12, fill="#b27a3a", fill_opacity=0.16))
    d.add(el("rect", x=40, y=420, width=560, height=14, rx=7, fill="#ffffff", fill_opacity=0.35))
    for x, y in ((20, 20), (620, 20), (20, 454), (620, 454)):
        d.add(el("circle", cx=x, cy=y + 0.8, r=5.5, fill="#3d220c", fill_opacity=0.5))
        d.add(el("circle", cx=x, cy=y, r=5, fill="#8f969d", stroke="#4a5057", stroke_width=1.2))
        d.add(el("circle", cx=x - 1.5, cy=y - 1.5, r=1.8, fill="#e6eaee"))
    save(d, "Panel.svg")

    d = Doc(64, 64)
    d.add(el("rect", x=0, y=0, width=64, height=64, fill="#000000", fill_opacity=0.6))
    save(d, "Panel_dark.svg")


def ribbon():
    d = Doc(520, 110)
    dark, mid, hi, line = "#a61f18", "#e0392d", "#ff6b55", "#6e120d"
    for side in (0, 1):
        def X(x):
            return x if side == 0 else 520 - x
        tail = [(X(2), 36), (X(84), 36), (X(84), 104), (X(2), 104), (X(24), 70)]
        d.add(el("polygon", points=pts(tail), fill=dark, stroke=line, stroke_width=2.5, stroke_linejoin="round"))
        d.add(el("line", x1=X(14), y1=44, x2=X(78), y2=44, stroke="#ffffff", stroke_width=1.5, stroke_opacity=0.25,
                 stroke_dasharray="5 4"))
        d.add(el("line", x1=X(14), y1=96, x2=X(78), y2=96, stroke="#ffffff", stroke_width=1.5, stroke_opacity=0.25,
                 stroke_dasharray="5 4"))
        fold = [(X(54), 84), (X(84), 84), (X(84), 104)]
        d.add(el("polygon", points=pts(fold), fill="#5e0f0b", stroke=line, stroke_width=2, stroke_linejoin="round"))
    g = d.lin([(0, hi), (0.45, mid), (1, "#c22b21")], 0, 6, 0, 86)
    band = "M54 14 Q260 0 466 14 L466 86 Q260 72 54 86 Z"
    d.add(el("path", d=band, fill=g, stroke=line, stroke_width=2.5, stroke_linejoin="round"))
    d.add(el("path", d="M62 22 Q260 9 458 22", fill="none", stroke="#ffffff", stroke_width=1.8, stroke_opacity=0.4,
             stroke_dasharray="6 5"))
    d.add(el("path", d="M62 78 Q260 65 458 78", fill="none", stroke="#ffffff", stroke_width=1.8, stroke_opacity=0.3,
             stroke_dasharray="6 5"))
    d.add(el("path", d="M70 30 Q260 17 450 30 L450 38 Q260 25 70 38 Z", fill="#ffffff", fill_opacity=0.16))
    save(d, "Ribbon.svg")


# ------------------------------------------------------------------ stars

def star(size, full, name):
    s = size / 96.0
    d = Doc(size, size)
    cx, cy = 48 * s, 50.5 * s
    ro, ri = 41 * s, 19.5 * s
    P = star_points(cx, cy, ro, ri)
    if full:
        d.add(el("polygon", points=pts([(x, y + 2.5 * s) for x, y in P]), fill="#7a3a00", stroke="#7a3a00",
                 stroke_width=9 * s, stroke_linejoin="round", fill_opacity=0.5, stroke_opacity=0.5))
        d.add(el("polygon", points=pts(P), fill="#b35a00", stroke="#a85200", stroke_width=9 * s, stroke_linejoin="round"))
        g = d.lin([(0, "#fff27a"), (0.5, "#ffc21a"), (1, "#f28a00")], 0, cy - ro, 0, cy + ro)
        d.add(el("polygon", points=pts(P), fill=g, stroke=g, stroke_width=3.5 * s, stroke_linejoin="round"))
        # flat facets: the half of each point that faces the light is lighter
        for i in range(10):
            a, b = P[i], P[(i + 1) % 10]
            mx, my = (a[0] + b[0]) / 2 - cx, (a[1] + b[1]) / 2 - cy
            light = (-mx - my * 1.3) / math.hypot(mx, my)
            col, op = ("#ffffff", 0.28 * light) if light > 0 else ("#c25e00", -0.22 * light)
            if op > 0.03:
                d.add(el("polygon", points=pts([(cx, cy), a, b]), fill=col, fill_opacity=op))
        d.add(el("ellipse", cx=cx - 11 * s, cy=cy - 14 * s, rx=7 * s, ry=4 * s, fill="#ffffff", fill_opacity=0.75,
                 transform=f"rotate(-35 {f(cx - 11 * s)} {f(cy - 14 * s)})"))
    else:
        d.add(el("polygon", points=pts(P), fill="#2c333b", stroke="#2c333b", stroke_width=9 * s,
                 stroke_linejoin="round", fill_opacity=0.55, stroke_opacity=0.75))
        g = d.lin([(0, "#4b5662"), (1, "#6c7885")], 0, cy - ro, 0, cy + ro)
        d.add(el("polygon", points=pts(P), fill=g, stroke=g, stroke_width=2 * s, stroke_linejoin="round",
                 fill_opacity=0.9, stroke_opacity=0.9))
        for i in range(10):
            a, b = P[i], P[(i + 1) % 10]
            mx, my = (a[0] + b[0]) / 2 - cx, (a[1] + b[1]) / 2 - cy
            light = (mx + my * 1.3) / math.hypot(mx, my)   # inverted: it reads as a hollow
            if light > 0.1:
                d.add(el("polygon", points=pts([(cx, cy), a, b]), fill="#ffffff", fill_opacity=0.1 * light))
    save(d, name)


# ------------------------------------------------------------------ level tiles

def level_tile(locked):
    d = Doc(120, 120)
    if locked:
        face0, face1, rim, lip = "#97a3b0", "#6b7784", "#3f4953", "#333b44"
    else:
        face0, face1, rim, lip = "#fff7d2", "#ffd261", "#c2771c", "#a3600f"
    d.add(el("rect", x=3, y=10, width=114, height=108, rx=24, fill=lip))
    g = d.lin([(0, face0), (1, face1)], 0, 3, 0, 108)
    d.add(el("rect", x=4.5, y=4.5, width=111, height=105, rx=22.5, fill=g, stroke=rim, stroke_width=3))
    d.add(el("rect", x=11, y=11, width=98, height=92, rx=17, fill="none", stroke="#ffffff", stroke_width=2,
             stroke_opacity=0.45 if not locked else 0.18))
    gl = d.lin([(0, "#ffffff", 0.6 if not locked else 0.25), (1, "#ffffff", 0)], 0, 10, 0, 46)
    d.add(el("rect", x=16, y=12, width=88, height=32, rx=14, fill=gl))
    if locked:
        for i in range(5):
            x = 18 + i * 22
            d.add(el("line", x1=x, y1=96, x2=x + 14, y2=82, stroke="#ffffff", stroke_width=4, stroke_opacity=0.07,
                     stroke_linecap="round"))
    save(d, "LevelTile_locked.svg" if locked else "LevelTile.svg")


# ------------------------------------------------------------------ map cards

IN = (10, 10, 340, 222)    # scene area inside the frame
BAND_Y = 170


def _clip(poly):
    x, y, w, h = IN
    return clip_poly(poly, rect_poly(x, y, w, h))


def _poly(d, poly, fill, **kw):
    c = _clip(poly)
    if len(c) >= 3:
        d.add(el("polygon", points=pts(c), fill=fill, **kw))


def _hill(d, base_y, amp, waves, phase, fill, x0=10, x1=350, bottom=232, **kw):
    p = []
    n = 48
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i / n
        t = i / n
        y = base_y - amp * math.sin(phase + t * waves * math.pi) - amp * 0.35 * math.sin(phase * 1.7 + t * waves * 2.3 * math.pi)
        p.append((x, y))
    p += [(x1, bottom), (x0, bottom)]
    _poly(d, p, fill, **kw)


def _cloud(d, x, y, s, op=0.95):
    for dx, dy, r in ((0, 0, 12), (14, -6, 14), (30, 0, 11), (15, 4, 11)):
        d.add(el("circle", cx=x + dx * s, cy=y + dy * s, r=r * s, fill="#ffffff", fill_opacity=op))


def card_frame(d, band="#000000"):
    x, y, w, h = IN
    # name band (text is drawn by the game on it)
    g = d.lin([(0, band, 0.0), (0.35, band, 0.4), (1, band, 0.62)], 0, BAND_Y - 8, 0, y + h)
    d.add(el("path", d=f"M{x} {BAND_Y - 10} H{x + w} V{y + h - 16} A16 16 0 0 1 {x + w - 16} {y + h} H{x + 16} "
              f"A16 16 0 0 1 {x} {y + h - 16} Z", fill=g))
    frame = ("M26 2 H334 A24 24 0 0 1 358 26 V210 A24 24 0 0 1 334 234 H26 A24 24 0 0 1 2 210 V26 A24 24 0 0 1 26 2 Z "
             f"M{x + 16} {y} H{x + w - 16} A16 16 0 0 1 {x + w} {y + 16} V{y + h - 16} A16 16 0 0 1 {x + w - 16} {y + h} "
             f"H{x + 16} A16 16 0 0 1 {x} {y + h - 16} V{y + 16} A16 16 0 0 1 {x + 16} {y} Z")
    d.add(el("path", d=frame, fill="#fff6e0", fill_rule="evenodd", stroke="#5a3a1c", stroke_width=2.5,
             stroke_linejoin="round"))
    d.add(el("path", d=f"M{x + 16} {y - 4.5} H{x + w - 16}", stroke="#ffffff", stroke_width=2, stroke_opacity=0.8,
             stroke_linecap="round"))


def card_base():
    d = Doc(360, 240)
    d.add(el("rect", x=2, y=8, width=356, height=231, rx=24, fill="#3d2712"))
    return d


def mapcard_meadow():
    d = card_base()
    x, y, w, h = IN
    sky = d.lin([(0, "#6cc6ff"), (1, "#d8f3ff")], 0, y, 0, 170)
    d.add(el("rect", x=x, y=y, width=w, height=h, fill=sky))
    halo = d.rad([(0, "#fff6b0", 0.9), (1, "#fff6b0", 0)], 292, 52, 44)
    d.add(el("circle", cx=292, cy=52, r=44, fill=halo))
    d.add(el("circle", cx=292, cy=52, r=20, fill="#ffe25a"))
    _cloud(d, 56, 54, 1.0)
    _cloud(d, 170, 36, 0.8)
    _cloud(d, 226, 82, 0.6, 0.8)
    _hill(d, 128, 14, 2.2, 0.6, "#a9df77")
    _hill(d, 150, 12, 3.0, 2.0, "#76c545")
    # a small tree
    d.add(el("rect", x=82, y=112, width=6, height=24, fill="#7a4a22"))
    d.add(el("circle", cx=85, cy=104, r=15, fill="#3f9e2c"))
    d.add(el("circle", cx=80, cy=99, r=7, fill="#5fbf44"))
    # a little wooden tower on the right
    for bx, by, bw, bh, col in ((232, 126, 8, 30, "#d99a55"), (266, 126, 8, 30, "#d99a55"), (226, 118, 54, 8, "#b9bcc0"),
                                (240, 96, 8, 22, "#d99a55"), (258, 96, 8, 22, "#d99a55"), (234, 88, 38, 8, "#d99a55")):
        d.add(el("rect", x=bx, y=by, width=bw, height=bh, rx=1.5, fill=col, stroke="#5c3413", stroke_width=1.3))
    d.add(el("line", x1=253, y1=88, x2=253, y2=62, stroke="#5c3413", stroke_width=2, stroke_linecap="round"))
    d.add(el("polygon", points="254,62 270,67 254,72", fill="#e8453a", stroke="#97211a", stroke_width=1,
             stroke_linejoin="round"))
    _hill(d, 176, 8, 1.6, 4.0, "#4fa52b")
    for i in range(16):
        fx = 20 + i * 21 + (i * 7) % 9
        fy = 178 - ((i * 13) % 14) * 0.6 + 6
        d.add(el("circle", cx=fx, cy=fy - 10, r=2.2, fill=("#ffffff", "#ffe25a", "#ff8fb3")[i % 3]))
    card_frame(d, "#12380c")
    return d


def mapcard_canyon():
    d = card_base()
    x, y, w, h = IN
    sky = d.lin([(0, "#5b3a8c"), (0.5, "#ef6f5a"), (1, "#ffc870")], 0, y, 0, 165)
    d.add(el("rect", x=x, y=y, width=w, height=h, fill=sky))
    halo = d.rad([(0, "#ffe7a0", 0.9), (1, "#ffe7a0", 0)], 186, 136, 80)
    d.add(el("circle", cx=186, cy=136, r=80, fill=halo))
    d.add(el("circle", cx=186, cy=136, r=34, fill="#ffe08a"))
    for yy, op in ((40, 0.35), (60, 0.25)):
        d.add(el("rect", x=40, y=yy, width=110 if yy == 40 else 80, height=5, rx=2.5, fill="#ffd0b0", fill_opacity=op))
        d.add(el("rect", x=230, y=yy + 12, width=90, height=5, rx=2.5, fill="#ffd0b0", fill_opacity=op))
    # far mesas
    _poly(d, [(10, 132), (40, 132), (48, 98), (118, 98), (126, 132), (10, 160)], "#b5524a")
    _poly(d, [(10, 160), (10, 132), (40, 132), (126, 132), (150, 160)], "#b5524a")
    _poly(d, [(226, 160), (238, 110), (250, 90), (312, 90), (322, 112), (350, 122), (350, 160)], "#a4473f")
    # near mesas
    _poly(d, [(10, 168), (10, 120), (24, 120), (34, 140), (96, 140), (104, 168)], "#8a3530")
    _poly(d, [(270, 168), (284, 128), (334, 128), (344, 140), (350, 140), (350, 168)], "#7d302c")
    for ys in (104, 114):
        d.add(el("line", x1=52, y1=ys, x2=114, y2=ys, stroke="#d06a55", stroke_width=2, stroke_opacity=0.7))
    d.add(el("line", x1=256, y1=98, x2=306, y2=98, stroke="#c25f50", stroke_width=2, stroke_opacity=0.7))
    # ground
    _hill(d, 172, 4, 1.5, 1.0, "#6a2a26")
    # cactus
    for cxp, s in ((150, 1.0), (214, 0.7)):
        c = "#3c2430"
        d.add(el("rect", x=cxp - 4 * s, y=150 - 30 * s, width=8 * s, height=34 * s, rx=4 * s, fill=c))
        d.add(el("path", d=f"M{f(cxp - 4 * s)} {f(150 - 12 * s)} H{f(cxp - 12 * s)} V{f(150 - 22 * s)}", fill="none",
                 stroke=c, stroke_width=6 * s, stroke_linecap="round", stroke_linejoin="round"))
        d.add(el("path", d=f"M{f(cxp + 4 * s)} {f(150 - 6 * s)} H{f(cxp + 12 * s)} V{f(150 - 18 * s)}", fill="none",
                 stroke=c, stroke_width=6 * s, stroke_linecap="round", stroke_linejoin="round"))
    card_frame(d, "#2a0a0e")
    return d


def mapcard_glacier():
    d = card_base()
    x, y, w, h = IN
    sky = d.lin([(0, "#9fdcff"), (1, "#effaff")], 0, y, 0, 150)
    d.add(el("rect", x=x, y=y, width=w, height=h, fill=sky))
    # aurora-ish light bands
    d.add(el("path", d="M10 50 C 90 20, 170 70, 350 30 L350 44 C 170 84, 90 34, 10 64 Z", fill="#c6f5e6",
             fill_opacity=0.55))
    # mountains with snow caps
    for peak in (((10, 150), (70, 58), (140, 150)), ((100, 150), (190, 40), (290, 150)), ((230, 150), (300, 70), (350, 110), (350, 150))):
        _poly(d, list(peak), "#6fa9d6")
        # lit side
        top = peak[1]
        _poly(d, [top, peak[0], (top[0] - 2, peak[0][1])], "#9cc9ea")
        # cap
        cap = [top, (top[0] + (peak[2][0] - top[0]) * 0.3, top[1] + (peak[2][1] - top[1]) * 0.3),
               (top[0] + 4, top[1] + 28), (top[0] - 6, top[1] + 22),
               (top[0] + (peak[0][0] - top[0]) * 0.3, top[1] + (peak[0][1] - top[1]) * 0.3)]
        _poly(d, cap, "#ffffff")
    # water
    d.add(el("rect", x=x, y=146, width=w, height=30, fill="#4fb0e0"))
    for i in range(6):
        d.add(el("rect", x=20 + i * 56, y=156 + (i % 2) * 8, width=26, height=3, rx=1.5, fill="#ffffff",
                 fill_opacity=0.55))
    # snowy shore in front
    _hill(d, 178, 3, 1.3, 0.4, "#f4fbff")
    _hill(d, 196, 3, 1.8, 2.4, "#d4ecfa")
    # ice floes and an ice block tower
    _poly(d, [(10, 176), (10, 160), (60, 156), (110, 162), (128, 176)], "#e8f8ff", stroke="#7ec3ea", stroke_width=1.5)
    _poly(d, [(180, 176), (196, 158), (300, 156), (350, 160), (350, 176)], "#e8f8ff", stroke="#7ec3ea", stroke_width=1.5)
    for bx, by, bw, bh in ((226, 130, 12, 28), (262, 130, 12, 28), (220, 120, 60, 10), (236, 100, 28, 20)):
        d.add(el("rect", x=bx, y=by, width=bw, height=bh, rx=2, fill="#bfe9fb", fill_opacity=0.95, stroke="#3d94cc",
                 stroke_width=1.4))
        d.add(el("line", x1=bx + 3, y1=by + bh - 3, x2=bx + min(bw, bh) * 0.6, y2=by + 3, stroke="#ffffff",
                 stroke_width=1.5, stroke_opacity=0.8, stroke_linecap="round"))
    # snowflakes
    for i in range(14):
        sx = 22 + (i * 53) % 320
        sy = 20 + (i * 37) % 120
        d.add(el("circle", cx=sx, cy=sy, r=1.6 + (i % 3) * 0.6, fill="#ffffff", fill_opacity=0.9))
    card_frame(d, "#0b3558")
    return d


def lock_colours(svg_text):
    """Greyed-out variant of a card: colours desaturated towards slate and darkened."""
    slate = hex2rgb("#56616d")

    def tr(mo):
        r, g, b = hex2rgb(mo.group(0))
        lum = 0.3 * r + 0.59 * g + 0.11 * b
        t = [lum * 0.62 + slate[i] * 0.38 for i in range(3)]
        return rgb2hex([v * 0.82 for v in t])
    return re.sub(r"#[0-9a-fA-F]{6}\b", tr, svg_text)


def mapcards():
    for i, fn in enumerate((mapcard_meadow, mapcard_canyon, mapcard_glacier)):
        d = fn()
        save(d, f"MapCard_{i}.svg")
        with open(os.path.join(OUT, f"MapCard_{i}_locked.svg"), "w") as fh:
            fh.write(lock_colours(d.svg()))


# ------------------------------------------------------------------ misc

def score_back():
    d = Doc(320, 70)
    d.add(el("rect", x=1, y=1, width=318, height=68, rx=34, fill="#000000", fill_opacity=0.38, stroke="#ffffff",
             stroke_width=2, stroke_opacity=0.35))
    gl = d.lin([(0, "#ffffff", 0.18), (1, "#ffffff", 0)], 0, 4, 0, 30)
    d.add(el("rect", x=14, y=5, width=292, height=26, rx=13, fill=gl))
    save(d, "ScoreBack.svg")


def toggle(on):
    d = Doc(180, 70)
    if on:
        top, bot, rim = "#8fe05a", "#48a821", "#2c7512"
    else:
        top, bot, rim = "#b9c0c7", "#858d96", "#545b63"
    d.add(el("rect", x=2, y=5, width=176, height=64, rx=32, fill=rim))
    g = d.lin([(0, bot), (1, top)], 0, 2, 0, 66)
    d.add(el("rect", x=3, y=2.5, width=174, height=62, rx=31, fill=g, stroke=rim, stroke_width=2.5))
    d.add(el("rect", x=12, y=8, width=156, height=12, rx=6, fill="#000000", fill_opacity=0.12))
    kx = 143 if on else 37
    d.add(el("circle", cx=kx, cy=37, r=26, fill="#000000", fill_opacity=0.25))
    kg = d.lin([(0, "#ffffff"), (1, "#dfe4e8")], 0, 8, 0, 60)
    d.add(el("circle", cx=kx, cy=33.5, r=26, fill=kg, stroke="#8a939c", stroke_width=2))
    d.add(el("ellipse", cx=kx, cy=22, rx=15, ry=7, fill="#ffffff", fill_opacity=0.9))
    if on:
        d.add(el("polyline", points="40,35 52,46 72,24", fill="none", stroke="#ffffff", stroke_width=8,
                 stroke_linecap="round", stroke_linejoin="round"))
    else:
        for a, b in (((110, 24), (130, 44)), ((130, 24), (110, 44))):
            d.add(el("line", x1=a[0], y1=a[1], x2=b[0], y2=b[1], stroke="#ffffff", stroke_width=7,
                     stroke_linecap="round", stroke_opacity=0.9))
    save(d, "ToggleOn.svg" if on else "ToggleOff.svg")


def badge_base(d, ring, face0, face1):
    d.add(el("circle", cx=60, cy=64, r=55, fill="#000000", fill_opacity=0.25))
    d.add(el("circle", cx=60, cy=60, r=56, fill=ring))
    # scalloped rosette edge
    for i in range(16):
        a = 2 * math.pi * i / 16
        d.add(el("circle", cx=60 + 50 * math.cos(a), cy=60 + 50 * math.sin(a), r=8.5, fill=ring))
    g = d.lin([(0, face0), (1, face1)], 0, 14, 0, 106)
    d.add(el("circle", cx=60, cy=60, r=44, fill=g, stroke="#ffffff", stroke_width=3, stroke_opacity=0.85))
    gl = d.lin([(0, "#ffffff", 0.4), (1, "#ffffff", 0)], 0, 18, 0, 56)
    d.add(el("ellipse", cx=60, cy=38, rx=30, ry=18, fill=gl))


def badge_normal():
    d = Doc(120, 120)
    badge_base(d, "#1f7a52", "#8ce9bb", "#2fae6e")
    tr = "translate(60 62) rotate(35)"
    d.add(f'<g transform="{tr}">')
    vane = "M0 -40 C 19 -26, 20 12, 3 32 L -3 32 C -20 12, -19 -26, 0 -40 Z"
    d.add(el("path", d=vane, fill="#0d4d30", fill_opacity=0.35, transform="translate(2 3)"))
    d.add(el("path", d=vane, fill="#fffaf0", stroke="#1f7a52", stroke_width=2.2, stroke_linejoin="round"))
    d.add(el("path", d="M0 -38 C 12 -24, 13 8, 2 30 L 0 30 Z", fill="#d6efe2"))
    # barbs and notches
    for i, yy in enumerate((-24, -12, 0, 12)):
        d.add(el("path", d=f"M0 {yy + 4} L{10 - abs(yy) * 0.12} {yy - 4}", stroke="#1f7a52", stroke_width=1.4,
                 stroke_opacity=0.6, stroke_linecap="round", fill="none"))
        d.add(el("path", d=f"M0 {yy + 4} L{-10 + abs(yy) * 0.12} {yy - 4}", stroke="#1f7a52", stroke_width=1.4,
                 stroke_opacity=0.6, stroke_linecap="round", fill="none"))
    d.add(el("polygon", points="14,-4 20,-1 14,2", fill="#2fae6e"))
    d.add(el("polygon", points="-15,6 -20,9 -14,11", fill="#2fae6e"))
    d.add(el("line", x1=0, y1=-36, x2=0, y2=44, stroke="#1f7a52", stroke_width=2.6, stroke_linecap="round"))
    d.add("</g>")
    save(d, "Badge_normal.svg")


def badge_hard():
    d = Doc(120, 120)
    badge_base(d, "#7d1510", "#ff7a4a", "#c3241a")
    outer = ("M60 100 C 36 100, 28 80, 34 64 C 37 56, 41 52, 44 48 C 44 56, 47 61, 51 63 C 47 48, 54 32, 66 20 "
             "C 66 34, 76 42, 82 52 C 88 62, 88 72, 84 82 C 80 93, 71 100, 60 100 Z")
    d.add(el("path", d=outer, fill="#5e0c08", fill_opacity=0.35, transform="translate(2 3)"))
    g = d.lin([(0, "#ffd23a"), (1, "#ff7a12")], 0, 20, 0, 100)
    d.add(el("path", d=outer, fill=g, stroke="#7d1510", stroke_width=2.4, stroke_linejoin="round"))
    inner = ("M60 98 C 46 98, 42 86, 45 78 C 47 72, 50 70, 52 66 C 53 72, 55 75, 58 76 C 56 66, 60 56, 67 48 "
             "C 68 58, 74 64, 76 72 C 78 80, 76 88, 72 93 C 69 96, 65 98, 60 98 Z")
    g2 = d.lin([(0, "#fff6b0"), (1, "#ffd23a")], 0, 48, 0, 98)
    d.add(el("path", d=inner, fill=g2))
    d.add(el("ellipse", cx=61, cy=88, rx=7, ry=8, fill="#ffffff", fill_opacity=0.75))
    save(d, "Badge_hard.svg")


def spinner():
    d = Doc(96, 96)
    for i in range(8):
        a = -math.pi / 2 + 2 * math.pi * i / 8
        r = 9.5 - i * 0.7
        x, y = 48 + 34 * math.cos(a), 48 + 34 * math.sin(a)
        d.add(el("circle", cx=x, cy=y + 2, r=r, fill="#000000", fill_opacity=0.25))
        d.add(el("circle", cx=x, cy=y, r=r, fill="#ffffff", fill_opacity=1 - i * 0.1))
    save(d, "Spinner.svg")


def main():
    os.makedirs(OUT, exist_ok=True)
    for c in COLOURS:
        button_round(c)
        button_wide(c)
    for n in ICONS:
        icon(n)
    panel()
    ribbon()
    star(96, True, "Star_full.svg")
    star(96, False, "Star_empty.svg")
    star(32, True, "Star_small_full.svg")
    star(32, False, "Star_small_empty.svg")
    level_tile(False)
    level_tile(True)
    mapcards()
    score_back()
    toggle(True)
    toggle(False)
    badge_normal()
    badge_hard()
    spinner()
    print("ui written:", len(os.listdir(OUT)))


if __name__ == "__main__":
    main()
