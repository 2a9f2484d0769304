from bd import *
M = "Map2"

# ---------------- sky: polar night with aurora and moon
defs = [lin_grad("sky", [(0, "#081233"), (0.4, "#16306a"), (0.75, "#2f5a9a"), (1, "#5a88c0")]),
        lin_grad("au1", [(0, "#7dffb0", 0), (0.35, "#5dffa8", 0.55), (0.7, "#3fe0d0", 0.35), (1, "#3fa0ff", 0)]),
        lin_grad("au2", [(0, "#b07dff", 0), (0.4, "#8a7dff", 0.35), (0.75, "#5dd0ff", 0.3), (1, "#5dd0ff", 0)]),
        rad_grad("moon", [(0, "#eaf4ff", 0.6), (0.4, "#bcd6ff", 0.2), (1, "#bcd6ff", 0)], cx="3150", cy="330", r="330", user=True)]
body = [rect(0, 0, TW, 1400, fill="url(#sky)")]
r = rng(77)
for i in range(170):
    x, y = 4000 * r(), 1000 * r() ** 1.3
    rr = 1.5 + 3 * r() ** 3
    o = 0.35 + 0.6 * r()
    body += tiled(lambda xx: [circle(xx, y, rr, fill="#ffffff", op=o)], x, rr)
for (x, y) in ((600, 200), (1700, 120), (2500, 380), (3700, 160), (1200, 520)):  # twinkles
    body.append(path(f"M{x} {y - 16} L{x + 3} {y - 3} L{x + 16} {y} L{x + 3} {y + 3} L{x} {y + 16} L{x - 3} {y + 3} L{x - 16} {y} L{x - 3} {y - 3} Z", fill="#ffffff", op=0.9))

def ribbon(y0, amp, n, ph, thick, grad):
    top = [(x, y0 + amp * math.sin(2 * math.pi * n * x / TW + ph) + amp * 0.4 * math.sin(2 * math.pi * (n * 2 + 1) * x / TW)) for x in range(-100, TW + 101, 50)]
    bot = [(x, y + thick * (0.7 + 0.3 * math.sin(2 * math.pi * 3 * x / TW + ph))) for x, y in top]
    d = smooth_open(top) + " L" + smooth_open(list(reversed(bot)))[1:] + " Z"
    return path(d, fill=f"url(#{grad})")
body.append(ribbon(330, 90, 2, 0.6, 260, "au1"))
body.append(ribbon(470, 70, 3, 2.2, 180, "au2"))
body.append(ribbon(380, 60, 1, 4.0, 120, "au1"))
body += [circle(3150, 330, 330, fill="url(#moon)"), circle(3150, 330, 95, fill="#f2f7ff"),
         circle(3190, 300, 88, fill="#102454", op=0.0),
         circle(3120, 300, 16, fill="#d4e2f4"), circle(3185, 360, 22, fill="#d4e2f4"), circle(3170, 290, 9, fill="#d4e2f4")]
sky_layer(M, 1400, body, defs, "#081233", comment="Glacier night sky")

# ---------------- far peaks
def peaks(base, seed, count, hmin, hmax):
    r = rng(seed)
    xs = [i * TW / count + r() * TW / count * 0.5 for i in range(count)]
    hs = [hmin + (hmax - hmin) * r() for _ in xs]
    def prof(x):
        y = base
        for px, h in zip(xs, hs):
            for k in (-TW, 0, TW):
                dx = abs(x - (px + k))
                y = min(y, base - h + dx * (h / 260) * (1.0 + 0.25 * math.sin(px)))
        return y
    return prof, xs, hs

def peak_layer(prof, fill, snow, shade, base=600):
    pts = [(x, prof(x)) for x in range(-100, TW + 101, 10)]
    out = [path(poly(pts + [(TW + 100, base), (-100, base)]), fill=fill)]
    # snow caps: the part of each slope within a band below the summit line
    caps = []
    for x, y in pts:
        caps.append((x, y))
    capline = [(x, min(base, prof(x) + 46 + 20 * math.sin(2 * math.pi * 108 * x / TW) ** 2)) for x in range(-100, TW + 101, 10)]
    d = poly(pts + list(reversed(capline)))
    out.append(path(d, fill=snow))
    return out

p1, x1, h1 = peaks(560, 3, 9, 260, 460)
p2, x2, h2 = peaks(600, 8, 12, 140, 280)
defs = [lin_grad("pk1", [(0, "#5b7fb8"), (1, "#3c5a92")], user=True, x1="0", y1="100", x2="0", y2="600"),
        lin_grad("pk2", [(0, "#48689e"), (1, "#2e4a7a")], user=True, x1="0", y1="300", x2="0", y2="600")]
body = peak_layer(p1, "url(#pk1)", "#d8e6fa", "#9fb8dc") + peak_layer(p2, "url(#pk2)", "#c2d6f2", "#8aa6d0")
# shaded right faces
for px, h in zip(x1, h1):
    body += tiled(lambda xx, h=h: [path(poly([(xx - 117, 560 - h), (xx + 117, 560), (xx - 87, 560)]), fill="#2a4478", op=0.25)], px + 117, 120)
layer(M, "Far", TW, 600, body, defs, pivot=(0.5, 0), comment="Glacier distant peaks")

# ---------------- near: snowy hills, pines and ice spikes
OL = "#2a4a6e"
defs = [lin_grad("n1", [(0, "#f2f8ff"), (1, "#bcd4ee")], user=True, x1="0", y1="150", x2="0", y2="400")]
terms = [(40, 2, 2.0), (28, 5, 0.7), (12, 11, 1.5)]
dn, pn = ridge_d(270, terms, 400)

def pine(x, y, s):
    o = [rect(x - 7 * s, y - 30 * s, 14 * s, 34 * s, fill="#6a4a34", stroke="#3a2414", sw=3)]
    for k, (w, top, bot) in enumerate(((70, 120, 30), (56, 170, 90), (40, 212, 140))):
        d = f"M{f(x - w * s)} {f(y - bot * s)} L{f(x)} {f(y - top * s - 26 * s)} L{f(x + w * s)} {f(y - bot * s)} Q{f(x)} {f(y - bot * s + 12 * s)} {f(x - w * s)} {f(y - bot * s)} Z"
        o.append(path(d, fill="#2f6a74", stroke="#173c48", sw=3.5))
        sd = (f"M{f(x - w * 0.72 * s)} {f(y - bot * s - 16 * s)} L{f(x)} {f(y - top * s - 26 * s)} L{f(x + w * 0.72 * s)} {f(y - bot * s - 16 * s)} "
              f"Q{f(x + w * 0.35 * s)} {f(y - bot * s - 6 * s)} {f(x + w * 0.2 * s)} {f(y - bot * s - 18 * s)} Q{f(x)} {f(y - bot * s - 4 * s)} {f(x - w * 0.25 * s)} {f(y - bot * s - 16 * s)} "
              f"Q{f(x - w * 0.45 * s)} {f(y - bot * s - 6 * s)} {f(x - w * 0.72 * s)} {f(y - bot * s - 16 * s)} Z")
        o.append(path(sd, fill="#f4f9ff"))
    return o

body = [path(dn, fill="url(#n1)"), path(ridge_line(pn), transform="translate(0 -3)", stroke=OL, sw=3, cap="round", op=0.45),
        path(ridge_line(pn), transform="translate(0 4)", stroke="#ffffff", sw=8, cap="round")]
r = rng(29)
for x in (150, 420, 1100, 1340, 2000, 2650, 2900, 3500, 3760):
    s = 0.7 + 0.35 * r()
    y = wave(x, 270, terms) + 40 + 30 * r()
    s = min(s, (y - 12) / 240)
    body += tiled(lambda xx: pine(xx, y, s), x, 75 * s)
# No ice crystals: clear blue shards in the play band read as ice blocks.
layer(M, "Near", TW, 400, body, defs, pivot=(0.5, 0), comment="Glacier near hills")

# ---------------- ground
defs = [lin_grad("ice", [(0, "#6a8cb8"), (1, "#34507e")], user=True, x1="0", y1="30", x2="0", y2="300")]
body = [rect(0, 0, TW, 300, fill="url(#ice)")]
r = rng(51)
for i in range(34):
    x = i * 118 + 60 * r()
    y = 100 + 170 * r()
    s = 0.6 + 0.8 * r()
    body += tiled(lambda xx: [path(poly([(xx - 26 * s, y + 10 * s), (xx - 12 * s, y - 16 * s), (xx + 14 * s, y - 18 * s), (xx + 28 * s, y + 6 * s), (xx + 4 * s, y + 18 * s)]),
                                   fill="#a8dcf4", stroke="#24426e", sw=2.5),
                              path(poly([(xx - 12 * s, y - 16 * s), (xx + 14 * s, y - 18 * s), (xx + 2 * s, y - 2 * s)]), fill="#e4f6ff")], x, 30 * s)
for i in range(30):
    x = i * 133 + 40 * r(); y = 120 + 160 * r()
    body += tiled(lambda xx: [ellipse(xx, y, 30, 10, fill="#2a4470", op=0.4)], x, 30)
scal = lambda x: 48 + 10 * math.sin(2 * math.pi * 30 * x / TW) + 5 * math.sin(2 * math.pi * 90 * x / TW)
d, p = ridge_d(0, [], 0, shape=scal)
body.append(path(smooth_open(p) + f" L{f(TW + 50)} 0 L-50 0 Z", fill="#24426e"))
d, p = ridge_d(0, [], 0, shape=lambda x: scal(x) - 6)
body.append(path(smooth_open(p) + f" L{f(TW + 50)} 0 L-50 0 Z", fill="#c6dcf4"))
d, p = ridge_d(0, [], 0, shape=lambda x: scal(x) - 18)
body.append(path(smooth_open(p) + f" L{f(TW + 50)} 0 L-50 0 Z", fill="#f4f9ff"))
body.append(rect(0, 0, TW, 5, fill="#ffffff"))
for i in range(40):  # icicles hanging from the snow lip
    x = i * 100 + 30 + 40 * (i % 3)
    y0 = scal(x) - 2
    L = 18 + 14 * (i % 4)
    body.append(path(f"M{f(x - 7)} {f(y0)} L{f(x)} {f(y0 + L)} L{f(x + 7)} {f(y0)} Z", fill="#c6ecff", stroke="#24426e", sw=2))
ground_layer(M, 300, body, defs, "#34507e", "#1e3256", 73, comment="Glacier ground")

# ---------------- clouds and snow
body = []
for (x, y, s) in ((500, 150, 0.85), (1700, 110, 0.7), (2600, 180, 1.0), (3500, 120, 0.75)):
    body += tiled(lambda xx: cloud(xx, y, s, fill="#4a6aa0", shade="#33507f", light="#6a8cc0", op=0.8), x, 175 * s)
r = rng(91)
for i in range(120):
    x, y = 4000 * r(), 300 * r()
    rr = 2 + 3.5 * r()
    body += tiled(lambda xx: [circle(xx, y, rr, fill="#ffffff", op=0.5 + 0.4 * r())], x, rr)
layer(M, "Clouds", TW, 300, body, comment="Glacier clouds and snowfall")
