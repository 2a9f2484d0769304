from bd import *
M = "Map0"

# ---------------- sky
defs = [lin_grad("sky", [(0, "#3a86de"), (0.45, "#6fb6f0"), (0.8, "#b6e2fb"), (1, "#e2f5ff")]),
        rad_grad("sun", [(0, "#fffbe0", 1), (0.25, "#fff3b0", 0.9), (0.5, "#ffe98a", 0.35), (1, "#ffe98a", 0)], cx="3000", cy="430", r="420", user=True)]
body = [rect(0, 0, TW, 1400, fill="url(#sky)"), circle(3000, 430, 420, fill="url(#sun)"),
        circle(3000, 430, 120, fill="#fff6c4"), circle(3000, 430, 96, fill="#fffbe6")]
r = rng(21)
for x in range(200, 4000, 650):  # faint high streaks
    y = 260 + 200 * r()
    body += tiled(lambda xx: [ellipse(xx, y, 260, 18, fill="#ffffff", op=0.22)], x, 260)
for x in (400, 1500, 2500, 3500):  # soft cloud banks near the horizon
    body += tiled(lambda xx: [ellipse(xx, 1240, 520, 110, fill="#ffffff", op=0.35), ellipse(xx + 200, 1200, 300, 90, fill="#ffffff", op=0.3)], x, 720)
sky_layer(M, 1400, body, defs, "#3a86de", comment="Meadow sky")

# ---------------- far hills
defs = [lin_grad("f1", [(0, "#a9d7c8"), (1, "#8cc3b6")], user=True, x1="0", y1="100", x2="0", y2="600"),
        lin_grad("f2", [(0, "#86c79a"), (1, "#6cb288")], user=True, x1="0", y1="250", x2="0", y2="600")]
d1, p1 = ridge_d(250, [(70, 3, 0.4), (45, 7, 1.3), (20, 13, 2.0)], 600)
d2, p2 = ridge_d(400, [(55, 4, 2.4), (35, 9, 0.2), (14, 17, 1.1)], 600)
body = [path(d1, fill="url(#f1)"), path(ridge_line(p1), stroke="#c9eadf", sw=8, cap="round", op=0.8),
        path(d2, fill="url(#f2)"), path(ridge_line(p2), stroke="#a8dcb4", sw=8, cap="round", op=0.8)]
# distant trees on the front range
r = rng(5)
for x in range(60, 4000, 170):
    y = wave(x, 400, [(55, 4, 2.4), (35, 9, 0.2), (14, 17, 1.1)]) + 6
    s = 0.7 + 0.5 * r()
    body += tiled(lambda xx: [rect(xx - 3 * s, y - 18 * s, 6 * s, 22 * s, fill="#5a8a6a"),
                              ellipse(xx, y - 30 * s, 16 * s, 24 * s, fill="#5ea878")], x, 20)
layer(M, "Far", TW, 600, body, defs, pivot=(0.5, 0), comment="Meadow distant hills")

# ---------------- near hills
defs = [lin_grad("n1", [(0, "#78c74e"), (1, "#58a83a")], user=True, x1="0", y1="120", x2="0", y2="400")]
terms = [(50, 2, 0.3), (40, 5, 1.7), (18, 11, 0.8)]
dn, pn = ridge_d(210, terms, 400)

def flower(x, y, col):
    return [path(f"M{f(x)} {f(y)} L{f(x)} {f(y - 12)}", stroke="#3f8a32", sw=2.5, cap="round"),
            circle(x, y - 14, 5, fill=col), circle(x, y - 14, 2, fill="#fff6a0")]

body = [path(dn, fill="url(#n1)"), path(ridge_line(pn), stroke="#9ee070", sw=10, cap="round"),
        path(ridge_line(pn), transform="translate(0 -5)", stroke=OLN, sw=3, cap="round", op=0.6)]
r = rng(9)
items = []
for x in (180, 760, 1420, 2050, 2680, 3330, 3800):
    items.append(("tree", x + 60 * r(), 0.9 + 0.5 * r()))
for x in (470, 1080, 1760, 2380, 3050, 3600):
    items.append(("bush", x + 80 * r(), 0.8 + 0.5 * r()))
for (kind, x, s) in items:
    y = wave(x, 210, terms) + (34 if kind == "tree" else 18)
    if kind == "tree":
        s = min(s, (y - 10) / 168)
    fn = tree if kind == "tree" else bush
    body += tiled(lambda xx: fn(xx, y, s), x, 100 * s)
for i in range(60):
    x = 40 + i * 66 + 30 * r()
    y = wave(x, 210, terms) + 60 + 120 * r()
    col = ["#ffffff", "#ffd84a", "#ff7aa8", "#b08aff"][i % 4]
    body += tiled(lambda xx: flower(xx, y, col), x, 8)
layer(M, "Near", TW, 400, body, defs, pivot=(0.5, 0), comment="Meadow near hills")

# ---------------- ground
defs = [lin_grad("soil", [(0, "#9a6438"), (1, "#6e4222")], user=True, x1="0", y1="30", x2="0", y2="300")]
body = [rect(0, 0, TW, 300, fill="url(#soil)")]
d, p = ridge_d(0, [], 300, shape=lambda x: 150 + 10 * math.sin(2 * math.pi * 40 * x / TW))
body.append(path(d, fill="#7f4f2c", op=0.6))
r = rng(33)
for i in range(46):
    x = i * 87 + 40 * r()
    y = 80 + 190 * r()
    s = 0.6 + 0.9 * r()
    body += tiled(lambda xx: [ellipse(xx, y, 22 * s, 13 * s, fill="#6a4426", op=0.6),
                              ellipse(xx, y - 2, 18 * s, 10 * s, fill="#b9a994", stroke="#5a3a20", sw=2.5),
                              ellipse(xx - 5 * s, y - 5 * s, 7 * s, 3 * s, fill="#e2d6c6")], x, 24 * s)
# grass band with a scalloped lower edge
scal = lambda x: 40 + 9 * math.cos(2 * math.pi * 100 * x / TW)
d, p = ridge_d(0, [], 0, shape=scal)
body.append(path(smooth_open(p) + f" L{f(TW + 50)} 0 L-50 0 Z", fill="#2f6a22"))
d, p = ridge_d(0, [], 0, shape=lambda x: scal(x) - 6)
body.append(path(smooth_open(p) + f" L{f(TW + 50)} 0 L-50 0 Z", fill="#5fb43e"))
body.append(rect(0, 0, TW, 16, fill="#7fd052"))
body.append(rect(0, 0, TW, 4, fill="#a6e878"))
for i in range(200):  # blades on the lip
    x = i * 20 + 6
    body.append(path(f"M{f(x)} 16 L{f(x + 5)} 28 L{f(x + 10)} 16 Z", fill="#7fd052"))
ground_layer(M, 300, body, defs, "#6e4222", "#4e2e16", 71, comment="Meadow ground")

# ---------------- clouds
body = []
for (x, y, s) in ((300, 170, 1.0), (1200, 110, 0.75), (2100, 190, 1.15), (3000, 120, 0.8), (3650, 200, 0.6)):
    body += tiled(lambda xx: cloud(xx, y, s, light="#ffffff"), x, 175 * s)
layer(M, "Clouds", TW, 300, body, comment="Meadow clouds")
