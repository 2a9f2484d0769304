from face import *

def body_circle(c, r, P, sw):
    out = [circle(c[0], c[1], r, fill=P["body"], stroke=P["ol"], sw=sw)]
    out.append(path(crescent(c, r, (c[0] + r * 0.11, c[1] - r * 0.11), r), fill=P["shade"], op=0.55))
    out.append(path(crescent((c[0], c[1]), r * 0.86, (c[0] + r * 0.1, c[1] + r * 0.12), r * 0.86), fill="#ffffff", op=0.28))
    out.append(ellipse(c[0] - r * 0.42, c[1] - r * 0.5, r * 0.16, r * 0.09, rot=-40, fill="#ffffff", op=0.7))
    return out

def face_parts(st, eyes, P, sw_eye, brows, beakspec, blush=None):
    """eyes: list of (cx, cy, rx, ry); brows: dict state-> list of brow tuples."""
    out = []
    estate = {"idle": "open", "blink0": "half", "blink1": "closed", "fly0": "angry", "fly1": "angry", "swell": "squeeze"}[st]
    for i, (cx, cy, rx, ry) in enumerate(eyes):
        es = "squeeze_r" if (estate == "squeeze" and i == 1) else estate
        out += eye(cx, cy, rx, ry, es, P["ol"], P["lid"], sw_eye, look=(0.38, 0.1) if estate != "angry" else (0.45, 0.12), tilt=0.0)
    key = "fly" if st.startswith("fly") or st == "swell" else "idle"
    for b in brows.get(key, []):
        out.append(brow(*b, P["brow"], sw_eye * 2.3))
    if blush:
        out.append(ellipse(*blush, fill="#ff6f8a", op=0.35))
    bx, by, bs, brot = beakspec
    op = {"fly0": 1.0, "fly1": 0.6, "swell": 0.0}.get(st, 0.0)
    out.append(beak(bx, by, bs, opened=op, rot=brot, col=P.get("beak", BEAK), sw=sw_eye))
    return out

def wrap(w, h, s, content, comment):
    return svg(w, h, [g(content, transform=f"scale({f(s)})")], comment=comment)

# ------------------------------------------------------------------ red
RED = dict(body="#e8392c", shade="#c0241b", ol="#661210", lid="#e8392c", brow="#4a0c0a", belly="#fbe2c8",
           tail="#a81f17")

def red(st):
    s = 0.46; sw = 3.0 / s; swe = 1.4 / s
    P = RED
    c, r = (50, 55), 37
    out = []
    # tail feathers, behind the body
    for ang, L in ((158, 15), (178, 17), (198, 14)):
        a = math.radians(ang)
        out.append(feather(20 + math.cos(a) * L * 0.45, 56 + math.sin(a) * L * 0.45, L, 4.6, ang, P["tail"], P["ol"], swe * 1.4))
    # crest
    fl = 1.15 if st.startswith("fly") else 1.0
    for (x, y, ang, L) in ((41, 23, -136, 18), (48, 20, -112, 17)):
        a = math.radians(ang)
        out.append(feather(x + math.cos(a) * L * 0.42, y + math.sin(a) * L * 0.42, L, 4.8, ang + (-10 if st.startswith("fly") else 0), P["body"], P["ol"], swe * 1.4))
    out += body_circle(c, r, P, sw)
    out.append(ellipse(58, 76, 23, 13.5, fill=P["belly"]))
    out.append(path(crescent((58, 76), 23, (60, 72), 22), fill="#e9b898", op=0.6) if False else "")
    eyes = [(58, 42, 9, 10.5), (77, 42.5, 7.4, 9.5)]
    brows = {"idle": [(51, 28.5, 63, 27.5, 2.2), (72, 29, 81, 30, 1.6)],
             "fly": [(49, 25, 66, 32.5, -1), (71, 33, 85, 27, -1)]}
    out += face_parts(st, eyes, P, swe, brows, (76, 60, 21, 0), blush=(46, 58, 6, 3.5))
    return (46, 46, s, [o for o in out if o])

BIRDS = {"BirdRed": red}

def body_shape(d, inner_t, P, sw, gloss):
    """Arbitrary body: shade-filled outline, lit inner copy, gloss spot."""
    out = [path(d, fill=P["shade"], stroke=P["ol"], sw=sw)]
    out.append(path(d, transform=inner_t, fill=P["body"]))
    out.append(ellipse(*gloss, fill="#ffffff", op=0.6))
    return out

# ------------------------------------------------------------------ blue
BLUE = dict(body="#45a8f0", shade="#2479c4", ol="#123f6e", lid="#45a8f0", brow="#0d2d52", belly="#e2f4ff", tail="#2a6fb8")

def blue(st):
    s = 0.34; sw = 2.6 / s; swe = 1.15 / s
    P = BLUE
    c, r = (51, 57), 35
    out = []
    for ang, L in ((165, 17), (190, 15)):
        a = math.radians(ang)
        out.append(feather(20 + math.cos(a) * L * 0.45, 58 + math.sin(a) * L * 0.45, L, 5, ang, P["tail"], P["ol"], swe * 1.4))
    for (x, y, ang, L) in ((40, 26, -140, 15), (46, 23, -118, 17), (53, 22, -95, 14)):
        a = math.radians(ang)
        out.append(feather(x + math.cos(a) * L * 0.42, y + math.sin(a) * L * 0.42, L, 4.6, ang + (-10 if st.startswith("fly") else 0), P["body"], P["ol"], swe * 1.4))
    out += body_circle(c, r, P, sw)
    out.append(ellipse(58, 76, 21, 13, fill=P["belly"]))
    eyes = [(59, 45, 10, 11.5), (79, 46, 8, 10)]
    brows = {"idle": [(53, 30, 64, 29.5, 1.8)],
             "fly": [(50, 29, 66, 35, -1), (73, 35.5, 86, 30, -1)]}
    out += face_parts(st, eyes, P, swe, brows, (77, 62, 20, 0), blush=(45, 61, 6, 3.5))
    return (34, 34, s, out)

# ------------------------------------------------------------------ yellow
YEL = dict(body="#ffd133", shade="#e9a514", ol="#7d4f00", lid="#ffd133", brow="#5a3200", belly="#fff4bd", tail="#e08a10")

def yellow(st):
    s = 0.46; sw = 3.0 / s; swe = 1.4 / s
    P = YEL
    tri = [(8, 92), (106, 91), (46, 10)]
    d = rounded_poly(tri, [16, 20, 16])
    out = []
    for ang, L in ((170, 16), (195, 15)):
        a = math.radians(ang)
        out.append(feather(16 + math.cos(a) * L * 0.4, 82 + math.sin(a) * L * 0.4, L, 4.8, ang, P["tail"], P["ol"], swe * 1.4))
    for (x, y, ang, L) in ((40, 17, -150, 18), (44, 14, -126, 18), (49, 14, -100, 14)):
        a = math.radians(ang)
        out.append(feather(x + math.cos(a) * L * 0.42, y + math.sin(a) * L * 0.42, L, 4.4, ang + (-8 if st.startswith("fly") else 0), P["tail"], P["ol"], swe * 1.4))
    out += body_shape(d, "translate(62 62) scale(0.9) translate(-58 -64)", P, sw, (38, 40, 5, 3, -50))
    out.append(path("M22 86 Q56 70 94 86 Q58 92 22 86 Z", fill=P["belly"]))
    eyes = [(60, 52, 9, 10.5), (78, 54, 7.4, 9.5)]
    brows = {"idle": [(50, 39, 66, 38.5, 3.2), (72, 41, 83, 44, 1)],
             "fly": [(48, 35, 66, 44, -1), (71, 44.5, 86, 39, -1)]}
    out += face_parts(st, eyes, P, swe, brows, (78, 70, 21, 4), blush=(50, 68, 6, 3.5))
    return (52, 46, s, out)

# ------------------------------------------------------------------ black
BLACK = dict(body="#3a3c46", shade="#1e1f26", ol="#0d0e12", lid="#6a6f80", brow="#0d0e12", belly="#6a6f80")

def black(st, pal=None):
    s = 0.56; sw = 3.2 / s; swe = 1.4 / s
    P = dict(BLACK)
    if pal: P.update(pal)
    c, r = (50, 58), 37
    out = []
    # fuse: metal cap, cord, spark when lit
    out.append(path("M52 22 C52 12 58 8 66 6", stroke="#3d2a14", sw=5.2, cap="round"))
    out.append(path("M52 22 C52 12 58 8 66 6", stroke="#d7b07a", sw=3.0, cap="round"))
    out.append(path("M53 16 L55 13 M56 11 L59 9.5 M61 8 L64 7", stroke="#8a6a3a", sw=1.3, cap="round"))
    out.append(rect(42, 18, 18, 9, rx=3, fill="#8d93a3", stroke=P["ol"], sw=swe * 1.3))
    out.append(rect(44, 19.5, 14, 2.5, rx=1.2, fill="#c9cfdb"))
    out += body_circle(c, r, P, sw)
    out.append(ellipse(60, 77, 21, 12.5, fill=P["belly"]))
    out.append(ellipse(67, 48, 22, 13, fill=P["lid"]))
    eyes = [(60, 48, 8.6, 10), (77.5, 48.5, 7.2, 9.4)]
    brows = {"idle": [(52, 34, 65, 35, 1.5), (71, 36, 83, 35, 1.2)],
             "fly": [(50, 31, 66, 39, -1), (71, 39.5, 86, 33, -1)]}
    out += face_parts(st, eyes, P, swe, brows, (75, 62, 21, 0), blush=(46, 63, 6, 3.5))
    if st.startswith("fly") or st == "swell":
        out += spark_shape(66, 6, 7 if st in ("fly0", "swell") else 5.5)
    return (56, 56, s, out)

def spark_shape(cx, cy, R, rot=0):
    pts = []
    for i in range(16):
        a = math.radians(rot + i * 360 / 16)
        rr = R if i % 2 == 0 else R * 0.42
        if i % 4 == 2: rr = R * 0.7
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    return [path(poly(pts), fill="#ffb01f", stroke="#e5501a", sw=R * 0.14), circle(cx, cy, R * 0.3, fill="#fff6c0")]

# ------------------------------------------------------------------ white hen
WHITE = dict(body="#fbfaf3", shade="#d9d5c6", ol="#5c5d6e", lid="#fbfaf3", brow="#5c5d6e", belly="#ffffff", comb="#e8392c", combol="#7a1410")
EGG_D = "M46 17 C69 17 86 44 86 66 C86 86 68 97 46 97 C24 97 6 86 6 66 C6 44 23 17 46 17 Z"

def white(st):
    s = 0.64; sw = 3.0 / s; swe = 1.35 / s
    P = WHITE
    out = []
    # tail tuft
    for ang, L in ((-150, 17), (-172, 16), (166, 14)):
        a = math.radians(ang)
        out.append(feather(14 + math.cos(a) * L * 0.4, 54 + math.sin(a) * L * 0.4, L, 4.6, ang, "#efece0", P["ol"], swe * 1.3))
    # comb
    comb = "M36 22 C32 12 38 6 43 11 C44 3 53 2 54 10 C58 5 66 8 62 18 C60 22 40 24 36 22 Z"
    out.append(path(comb, fill=P["comb"], stroke=P["combol"], sw=swe * 1.3))
    out += body_shape(EGG_D, "translate(50 60) scale(0.9) translate(-47 -58)", P, sw, (28, 34, 5, 3, -50))
    # wing
    out.append(path("M40 58 C30 56 20 62 18 72 C22 71 24 72 25 75 C28 73 31 75 31 78 C34 76 38 77 39 80 C46 74 47 63 40 58 Z",
                    fill="#ecebe2", stroke=P["ol"], sw=swe * 1.2))
    eyes = [(56, 40, 8, 9.5), (72.5, 40.5, 6.6, 8.6)]
    brows = {"idle": [],
             "fly": [(48, 28, 62, 33, -1), (67, 33.5, 79, 29, -1)]}
    # wattle under the beak
    out.append(path("M71 63 C69 71 73 77 77 74 C79 71 77 65 75 62 Z", fill=P["comb"], stroke=P["combol"], sw=swe * 1.1))
    out += face_parts(st, eyes, P, swe, brows, (71, 56, 18, 0), blush=(47, 54, 5.5, 3.2))
    return (60, 64, s, out)

BIRDS = {"BirdRed": red, "BirdBlue": blue, "BirdYellow": yellow, "BirdBlack": black, "BirdWhite": white}

# ------------------------------------------------------------------ death puffs
FEATHER_COLS = {
    "BirdRed": [("#e8392c", "#661210"), ("#a81f17", "#661210"), ("#fbe2c8", "#9a6a50")],
    "BirdBlue": [("#45a8f0", "#123f6e"), ("#2a6fb8", "#123f6e"), ("#e2f4ff", "#5a86a8")],
    "BirdYellow": [("#ffd133", "#7d4f00"), ("#e08a10", "#7d4f00"), ("#fff4bd", "#a08030")],
    "BirdBlack": [("#3a3c46", "#0d0e12"), ("#6a6f80", "#0d0e12"), ("#23242b", "#0d0e12")],
    "BirdWhite": [("#fbfaf3", "#5c5d6e"), ("#e8392c", "#7a1410"), ("#ecebe2", "#5c5d6e")],
}

def rng(seed):
    x = [seed * 2654435761 % 4294967296 or 1]
    def r():
        x[0] = (1103515245 * x[0] + 12345) % 2147483648
        return x[0] / 2147483648
    return r

def die_frame(name, bw, i):
    W = int(round(max(bw) * 1.5 / 2) * 2)
    cx = cy = W / 2
    R = W / 2
    grow = [0.5, 0.72, 0.92][i]
    alpha = [0.95, 0.75, 0.42][i]
    falpha = [1.0, 0.9, 0.55][i]
    r = rng(7 + len(name))
    out = []
    # puff: soft shadow cloud, then light cloud
    circles = []
    n = 8
    for k in range(n):
        a = 2 * math.pi * k / n + i * 0.3
        rr = R * grow * (0.55 + 0.12 * r())
        circles.append((cx + math.cos(a) * R * grow * 0.42, cy + math.sin(a) * R * grow * 0.36, rr * 0.62))
    circles.append((cx, cy, R * grow * 0.55))
    out.append(path(puff_d([(x, y + R * 0.06, rr) for x, y, rr in circles]), fill="#c9ccd8", op=alpha * 0.8))
    out.append(path(puff_d(circles), fill="#ffffff", op=alpha))
    out.append(path(puff_d([(x - rr * 0.2, y - rr * 0.25, rr * 0.55) for x, y, rr in circles[:: 2]]), fill="#ffffff", op=alpha))
    # feathers flying out
    cols = FEATHER_COLS[name]
    L = max(bw) * 0.36
    for k in range(7):
        a = 2 * math.pi * k / 7 + 0.5 + r() * 0.4
        dist = R * (0.18 + 0.32 * grow + 0.12 * r())
        fx, fy = cx + math.cos(a) * dist, cy + math.sin(a) * dist + i * R * 0.06
        col, ol = cols[k % len(cols)]
        out.append(g([feather(fx, fy, L * (0.8 + 0.3 * r()), L * 0.22, math.degrees(a) + 60 * i + 40 * r(), col, ol, 1.1, vein=ol)], op=falpha))
    # dust specks
    for k in range(6):
        a = 2 * math.pi * r()
        dist = R * (0.5 + 0.4 * grow) * (0.7 + 0.3 * r())
        out.append(circle(cx + math.cos(a) * dist, cy + math.sin(a) * dist, 1.2 + r() * 1.6, fill="#ffffff", op=alpha))
    return W, out

# ------------------------------------------------------------------ black bird explosion
def explode_frame(i):
    W = 160
    c = W / 2
    out = []
    if i in (0, 1):
        k = [1.18, 1.42][i]
        pal = [dict(body="#b3361f", shade="#7a1d12", ol="#3a0b06", lid="#e0643a", belly="#e0643a"),
               dict(body="#f05a1e", shade="#c22a12", ol="#5a1206", lid="#ffb040", belly="#ffb040")][i]
        gl = [0.35, 0.6][i]
        out.insert(0, rad_grad("glow", [(0, "#fff2a0", gl), (0.55, "#ffb23a", gl * 0.8), (1, "#ff7a1a", 0)]))
        out.append(circle(c, c + 2, 46 * k, fill="url(#glow)"))
        w, h, s, content = black("swell", pal)
        sc = s * k
        out.append(g(content, transform=f"translate({f(c - 50 * sc)} {f(c - 55 * sc)}) scale({f(sc)})"))
        # heat shimmer lines
        for a in range(0, 360, 45):
            ar = math.radians(a + 20 * i)
            r0, r1 = 36 * k, 42 * k + 6 * i
            out.append(path(f"M{f(c + math.cos(ar) * r0)} {f(c + math.sin(ar) * r0)} L{f(c + math.cos(ar) * r1)} {f(c + math.sin(ar) * r1)}",
                            stroke="#ffdd66", sw=2.2, cap="round", op=0.7))
    elif i == 2:
        def star(R, r_in, n, rot, fill, op=1.0):
            pts = []
            for k in range(n * 2):
                a = math.radians(rot + k * 180 / n)
                rr = R if k % 2 == 0 else r_in
                pts.append((c + math.cos(a) * rr, c + math.sin(a) * rr))
            return path(poly(pts), fill=fill, op=op)
        out.insert(0, rad_grad("glow", [(0, "#ffffff", 1), (0.5, "#ffd24a", 0.7), (1, "#ff7a1a", 0)]))
        out.append(circle(c, c, 80, fill="url(#glow)"))
        out.append(star(78, 44, 12, 0, "#ff6a1a"))
        out.append(star(64, 36, 12, 15, "#ffb42a"))
        out.append(star(48, 28, 10, 5, "#ffe45a"))
        out.append(circle(c, c, 26, fill="#fff8d8"))
        out.append(circle(c, c, 16, fill="#ffffff"))
        r = rng(11)
        for k in range(10):
            a = 2 * math.pi * r()
            d = 50 + 22 * r()
            out.append(rect(c + math.cos(a) * d - 3, c + math.sin(a) * d - 2, 6, 4, rx=1, rot=math.degrees(a), fill="#2a2b32"))
    else:
        r = rng(5)
        ring = []
        for k in range(14):
            a = 2 * math.pi * k / 14
            rr = 15 + 6 * r()
            ring.append((c + math.cos(a) * 54, c + math.sin(a) * 50, rr))
        out.append(path(puff_d([(x, y + 5, rr) for x, y, rr in ring]), fill="#55565f", op=0.55))
        out.append(path(puff_d(ring), fill="#8d8f99", op=0.75))
        out.append(path(puff_d([(x - rr * 0.25, y - rr * 0.3, rr * 0.55) for x, y, rr in ring]), fill="#c4c6cf", op=0.7))
        for k in range(9):
            a = 2 * math.pi * r()
            d = 30 + 45 * r()
            out.append(circle(c + math.cos(a) * d, c + math.sin(a) * d, 1.5 + 2 * r(), fill="#ffb42a", op=0.9))
    return W, out

# ------------------------------------------------------------------ egg
def egg(broken=False):
    W, H = 26, 32
    ol = "#6a6a7a"
    d = "M13 1.8 C19.5 1.8 24.2 11 24.2 19 C24.2 26 19.4 30.2 13 30.2 C6.6 30.2 1.8 26 1.8 19 C1.8 11 6.5 1.8 13 1.8 Z"
    out = []
    if not broken:
        out.append(path(d, fill="#e4dfcf", stroke=ol, sw=1.7))
        out.append(path(d, transform="translate(14.2 15) scale(0.88) translate(-13 -15)", fill="#fffdf4"))
        out.append(ellipse(8.5, 10, 2.4, 4, rot=20, fill="#ffffff"))
        for x, y, r in ((16, 9, 0.9), (18.5, 16, 1.2), (9, 21, 1.0), (15, 24, 0.8), (6.5, 15, 0.7), (19, 22, 0.7)):
            out.append(circle(x, y, r, fill="#c9b79a"))
        return W, H, out
    # broken: a cracked cup on a splash of egg white, the cap knocked aside
    splat = smooth_closed([(1.5, 28), (3.5, 24.5), (8, 25.5), (13, 23.5), (19, 25), (24, 24), (25, 28), (22, 31), (13, 31.2), (4, 31)])
    out.append(path(splat, fill="#fffdf4", stroke=ol, sw=1.2))
    out.append(ellipse(21, 27.6, 3.6, 2.5, fill="#ffb020", stroke="#c47608", sw=1))
    out.append(ellipse(21.6, 26.8, 1.4, 0.8, fill="#ffe9a0"))
    cup = ("M3.5 19 L6 15.5 L8 18 L10.5 14.5 L13 17.5 L15.5 14.5 L17.5 17.5 L20 15 L21.5 18.5 "
           "C21.5 24.5 18 28.5 12.5 28.5 C7 28.5 3.5 24.5 3.5 19 Z")
    out.append(path(cup, fill="#f1ecdc", stroke=ol, sw=1.5))
    out.append(path("M5.5 20 C6 24 8.5 26.5 12 26.8", stroke="#ffffff", sw=1.3, cap="round", op=0.9))
    out.append(circle(16, 22.5, 0.8, fill="#c9b79a"))
    out.append(circle(9.5, 24, 0.7, fill="#c9b79a"))
    cap = "M5 12 C5 6.5 8 3 11.5 3 C15 3 18 6.5 18 12 L16 10 L14 12.5 L11.5 10 L9 12.5 L7 10 Z"
    out.append(path(cap, transform="rotate(-28 11.5 8)", fill="#fffdf4", stroke=ol, sw=1.5))
    return W, H, out
