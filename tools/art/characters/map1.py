from bd import *
M = "Map1"

# ---------------- sky: sunset
defs = [lin_grad("sky", [(0, "#35285e"), (0.35, "#8a3f78"), (0.62, "#e0606a"), (0.82, "#ff9a52"), (1, "#ffd27c")]),
        rad_grad("sun", [(0, "#fff2b0", 1), (0.3, "#ffd470", 0.8), (0.6, "#ff9a52", 0.25), (1, "#ff9a52", 0)], cx="1300", cy="1080", r="620", user=True)]
body = [rect(0, 0, TW, 1400, fill="url(#sky)"), circle(1300, 1080, 620, fill="url(#sun)"),
        circle(1300, 1080, 190, fill="#ffd978"), circle(1300, 1080, 160, fill="#ffe9a6")]
r = rng(2)
for i in range(40):  # first stars in the dusk
    x, y = 4000 * r(), 380 * r()
    rr, o = 2 + 2.5 * r(), 0.4 + 0.5 * r()
    body += tiled(lambda xx: [circle(xx, y, rr, fill="#fff4e0", op=o)], x, rr)
for (x, y, w) in ((600, 760, 700), (1900, 690, 540), (3000, 820, 820), (3700, 610, 400)):
    body += tiled(lambda xx: [ellipse(xx, y, w, 22, fill="#ffb0a0", op=0.45), ellipse(xx + w * 0.2, y + 40, w * 0.6, 14, fill="#ffd0a0", op=0.4)], x, w)
sky_layer(M, 1400, body, defs, "#35285e", comment="Canyon sunset sky")

# ---------------- far mesas
def mesa_shape(x, segs):
    """Piecewise flat-topped profile: segs = list of (x0, x1, top) with sloped sides."""
    y = 600
    for x0, x1, top in segs:
        for k in (-TW, 0, TW):
            a, b = x0 + k, x1 + k
            if a - 90 <= x <= b + 90:
                if a <= x <= b:
                    y = min(y, top)
                elif x < a:
                    y = min(y, top + (a - x) * (600 - top) / 90 * 1.0)
                else:
                    y = min(y, top + (x - b) * (600 - top) / 90 * 1.0)
    return y

def mesa_d(segs, jag, seed, step=10):
    r = rng(seed)
    pts = []
    for x in range(-100, TW + 101, step):
        y = mesa_shape(x, segs)
        xx = x % TW
        y += jag * math.sin(2 * math.pi * 80 * xx / TW) * 0.5 + jag * math.sin(2 * math.pi * 190 * xx / TW + 1) * 0.3
        pts.append((x, min(y, 600)))
    return poly(pts + [(TW + 100, 600), (-100, 600)])

back = [(100, 700, 200), (1050, 1500, 160), (1700, 1850, 300), (2200, 2900, 230), (3300, 3700, 180)]
front = [(400, 900, 360), (1350, 1650, 420), (2000, 2400, 330), (2750, 3050, 390), (3500, 3950, 350)]
defs = [lin_grad("m1", [(0, "#c86a6e"), (1, "#a85a78")], user=True, x1="0", y1="150", x2="0", y2="600"),
        lin_grad("m2", [(0, "#d9784e"), (1, "#b85a4a")], user=True, x1="0", y1="300", x2="0", y2="600")]
body = []
for segs, col, sh, grad, jag, seed in ((back, "#e08a80", "#8e4a6a", "m1", 6, 1), (front, "#f0a070", "#9a4a3a", "m2", 5, 2)):
    body.append(path(mesa_d(segs, jag, seed), fill=f"url(#{grad})"))
    for x0, x1, top in segs:
        def strata(xx, x0=x0, x1=x1, top=top, col=col, sh=sh):
            o = [rect(xx, top - 2, x1 - x0, 10, fill=col, op=0.8)]
            for k in range(1, 4):
                yy = top + k * (600 - top) / 4.5
                o.append(rect(xx - 20 * k, yy, x1 - x0 + 40 * k, 6, fill=sh, op=0.35))
            return o
        body += tiled(lambda xx: strata(xx - (x1 - x0) / 2 - 0), (x0 + x1) / 2, (x1 - x0) / 2 + 100)
layer(M, "Far", TW, 600, body, defs, pivot=(0.5, 0), comment="Canyon distant mesas")

# ---------------- near rocks and cacti
OL = "#5a2612"
defs = [lin_grad("n1", [(0, "#e08848"), (1, "#b8602e")], user=True, x1="0", y1="150", x2="0", y2="400")]
terms = [(30, 2, 1.0), (22, 5, 0.2), (10, 13, 2.2)]
dn, pn = ridge_d(300, terms, 400)

def butte(x, y, w, h, seed=1):
    r = rng(seed)
    L, R, T = x - w / 2, x + w / 2, y - h
    left = [(L - 34, y), (L - 14 + 8 * r(), y - h * 0.3), (L - 4 + 8 * r(), y - h * 0.55), (L + 4, y - h * 0.8), (L - 10, T + 16), (L - 6, T)]
    top = [(L + w * 0.3, T - 6 * r()), (L + w * 0.55, T + 2), (L + w * 0.8, T - 5 * r())]
    right = [(R + 6, T), (R + 10, T + 16), (R - 4, y - h * 0.8), (R + 4 - 8 * r(), y - h * 0.55), (R + 14 - 8 * r(), y - h * 0.3), (R + 34, y)]
    pts = left + top + right
    o = [path(rounded_poly(pts, 6), fill="#c8643a", stroke=OL, sw=4)]
    # sunlit cap rock and its ledge shadow
    o.append(path(rounded_poly([(L - 4, T + 3), (L + w * 0.3, T - 2), (R + 4, T + 3), (R + 6, T + 13), (L - 8, T + 13)], 4), fill="#f09a5e"))
    o.append(path(f"M{f(L - 6)} {f(T + 17)} L{f(R + 8)} {f(T + 17)}", stroke="#8a3e20", sw=4, cap="round", op=0.7))
    # shadowed right face
    o.append(path(rounded_poly([(R - w * 0.22, T + 20), (R + 8, T + 20), (R - 4, y - h * 0.8), (R + 2, y - h * 0.55), (R + 12, y - h * 0.3), (R + 30, y - 2), (R - w * 0.18, y - 2)], 5), fill="#9a4626", op=0.5))
    for k in range(3):  # erosion grooves
        gx = L + w * (0.2 + 0.25 * k + 0.06 * r())
        o.append(path(f"M{f(gx)} {f(T + 26)} q{f(-6 + 12 * r())} {f(h * 0.3)} {f(-4 + 8 * r())} {f(h * (0.45 + 0.3 * r()))}", stroke="#9a4626", sw=4, cap="round", op=0.55))
    for k in range(1, 3):
        yy = T + 20 + k * (h - 20) / 3
        o.append(path(f"M{f(L + 2 - k * 6)} {f(yy)} L{f(R - w * 0.25)} {f(yy + 3)}", stroke="#e08850", sw=3, cap="round", op=0.5))
    return o

def boulder(x, y, s):
    d = smooth_closed([(x - 40 * s, y), (x - 36 * s, y - 26 * s), (x - 8 * s, y - 44 * s), (x + 28 * s, y - 36 * s), (x + 44 * s, y - 8 * s), (x + 40 * s, y + 2)])
    return [path(d, fill="#b85a34", stroke=OL, sw=3.5), ellipse(x - 10 * s, y - 28 * s, 14 * s, 7 * s, rot=-15, fill="#e08a58")]

body = [path(dn, fill="url(#n1)"), path(ridge_line(pn), stroke="#f2a86a", sw=10, cap="round"),
        path(ridge_line(pn), transform="translate(0 -5)", stroke=OL, sw=3, cap="round", op=0.5)]
r = rng(17)
for (x, w, h) in ((350, 260, 220), (1600, 200, 260), (2700, 300, 200), (3650, 180, 170)):
    y = wave(x, 300, terms) + 40
    body += tiled(lambda xx: butte(xx, y, w, min(h, y - 16), seed=int(x)), x, w / 2 + 40)
# No cacti: upright green pillars in the play band read as pieces. The draws keep the
# boulders where they were.
for x in (120, 820, 1150, 2050, 2400, 3150, 3420):
    r(), r()
for x in (560, 1350, 1900, 2950, 3850):
    s = 0.7 + 0.6 * r()
    y = wave(x, 300, terms) + 60 + 40 * r()
    body += tiled(lambda xx: boulder(xx, y, s), x, 45 * s)
layer(M, "Near", TW, 400, body, defs, pivot=(0.5, 0), comment="Canyon near rocks")

# ---------------- ground
defs = [lin_grad("rock", [(0, "#d08a4a"), (1, "#8a4424")], user=True, x1="0", y1="30", x2="0", y2="300")]
body = [rect(0, 0, TW, 300, fill="url(#rock)")]
for k, (yb, col, amp, n) in enumerate(((110, "#c07038", 8, 23), (170, "#a85a30", 10, 17), (230, "#8e4826", 12, 11))):
    d, p = ridge_d(0, [], 300, shape=lambda x, yb=yb, amp=amp, n=n: yb + amp * math.sin(2 * math.pi * n * x / TW) + amp * 0.5 * math.sin(2 * math.pi * n * 3 * x / TW))
    body.append(path(d, fill=col, op=0.8))
    body.append(path(smooth_open(p), stroke="#f0a868", sw=3, op=0.35))
r = rng(40)
for i in range(40):
    x = i * 100 + 50 * r()
    y = 95 + 190 * r()
    s = 0.5 + 0.9 * r()
    body += tiled(lambda xx: [ellipse(xx, y, 16 * s, 9 * s, fill="#e8b07a", stroke="#6a2e14", sw=2.2), ellipse(xx - 4 * s, y - 3 * s, 6 * s, 2.5 * s, fill="#ffd8a8")], x, 18 * s)
scal = lambda x: 42 + 7 * math.sin(2 * math.pi * 60 * x / TW) + 4 * math.sin(2 * math.pi * 150 * x / TW)
d, p = ridge_d(0, [], 0, shape=scal)
body.append(path(smooth_open(p) + f" L{f(TW + 50)} 0 L-50 0 Z", fill="#8a4424"))
d, p = ridge_d(0, [], 0, shape=lambda x: scal(x) - 6)
body.append(path(smooth_open(p) + f" L{f(TW + 50)} 0 L-50 0 Z", fill="#f0c07a"))
body.append(rect(0, 0, TW, 6, fill="#ffdca0"))
for i in range(80):  # ripples in the sand
    x = i * 50 + 10
    body.append(path(f"M{f(x)} {f(18 + (i % 3) * 5)} q12 -5 24 0", stroke="#d89c58", sw=3, cap="round"))
ground_layer(M, 300, body, defs, "#8a4424", "#5e2c16", 72, comment="Canyon ground")

# ---------------- clouds: long sunset streaks
body = []
for (x, y, s) in ((400, 140, 0.9), (1500, 90, 0.7), (2300, 170, 1.0), (3300, 110, 0.8)):
    body += tiled(lambda xx: [path(f"M{f(xx - 260 * s)} {f(y + 22 * s)} Q{f(xx - 200 * s)} {f(y - 30 * s)} {f(xx - 90 * s)} {f(y - 20 * s)} Q{f(xx - 20 * s)} {f(y - 70 * s)} {f(xx + 70 * s)} {f(y - 34 * s)} "
                                   f"Q{f(xx + 170 * s)} {f(y - 50 * s)} {f(xx + 220 * s)} {f(y - 4 * s)} Q{f(xx + 300 * s)} {f(y + 6 * s)} {f(xx + 300 * s)} {f(y + 22 * s)} Z", fill="#e9808a"),
                              path(f"M{f(xx - 220 * s)} {f(y + 8 * s)} Q{f(xx - 180 * s)} {f(y - 24 * s)} {f(xx - 90 * s)} {f(y - 14 * s)} Q{f(xx - 20 * s)} {f(y - 62 * s)} {f(xx + 70 * s)} {f(y - 28 * s)} "
                                   f"Q{f(xx + 160 * s)} {f(y - 40 * s)} {f(xx + 200 * s)} {f(y + 2 * s)} Z", fill="#ffb08a"),
                              path(f"M{f(xx - 60 * s)} {f(y - 30 * s)} Q{f(xx - 10 * s)} {f(y - 56 * s)} {f(xx + 60 * s)} {f(y - 30 * s)}", stroke="#ffe0b0", sw=8 * s, cap="round")], x, 300 * s)
layer(M, "Clouds", TW, 300, body, comment="Canyon sunset clouds")
