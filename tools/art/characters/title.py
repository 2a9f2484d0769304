import sys
from birds import *

SW = 42          # letter stroke
OLW = 14         # outline added around letters
X0 = 60

def letters():
    P = []
    def L(d): P.append(d)
    x = X0
    # S
    L(f"M{x+104} 126 C{x+92} 100 {x+18} 94 {x+18} 140 C{x+18} 184 {x+110} 170 {x+110} 218 C{x+110} 270 {x+26} 272 {x+8} 240")
    x = X0 + 180; L(f"M{x} 100 L{x} 262")                      # l
    x = X0 + 250; L(f"M{x} 180 L{x} 262")                      # i (dot added separately)
    x = X0 + 320; L(f"M{x} 262 L{x} 180"); L(f"M{x} 214 C{x} 176 {x+80} 168 {x+80} 214 L{x+80} 262")   # n
    x = X0 + 480; L(circle_d(x, 220, 40)); L(f"M{x+40} 182 L{x+40} 300 C{x+40} 336 {x-34} 340 {x-44} 312")  # g
    x = X0 + 610; L(f"M{x} 262 L{x} 146 C{x} 96 {x+54} 94 {x+70} 116"); L(f"M{x-30} 184 L{x+44} 184")   # f
    x = X0 + 730; L(circle_d(x, 220, 40)); L(f"M{x+40} 182 L{x+40} 262")                             # a
    x = X0 + 850; L(f"M{x} 100 L{x} 262")
    x = X0 + 920; L(f"M{x} 100 L{x} 262")
    dot = (X0 + 250, 126, 23)
    return P, dot

def logo():
    defs = [lin_grad("wood", [(0, "#d8985a"), (0.5, "#b87a3e"), (1, "#94582a")], user=True, x1="0", y1="150", x2="0", y2="340"),
            lin_grad("let", [(0, "#fff2a8"), (0.45, "#ffd23a"), (1, "#ff9a1a")], user=True, x1="0", y1="100", x2="0", y2="270")]
    out = []
    # sign board: two planks with a frame, hung from nothing, just resting
    board = (30, 150, 1140, 190)
    x, y, w, h = board
    out.append(rect(x + 6, y + 12, w, h, rx=34, fill="#2a1406", op=0.35))
    out.append(rect(x, y, w, h, rx=34, fill="url(#wood)", stroke="#3b200b", sw=8))
    out.append(path(f"M{x + 20} {y + h / 2} L{x + w - 20} {y + h / 2}", stroke="#6e3c16", sw=5, cap="round"))
    out.append(path(f"M{x + 20} {y + h / 2 + 4} L{x + w - 20} {y + h / 2 + 4}", stroke="#e2a868", sw=2, cap="round", op=0.6))
    r = rng(4)
    for k in range(14):  # grain
        gx = x + 60 + r() * (w - 160)
        gy = y + 20 + (k % 2) * (h / 2) + r() * (h / 2 - 40)
        L = 60 + 120 * r()
        out.append(path(f"M{f(gx)} {f(gy)} q{f(L / 2)} {f(-6 + 12 * r())} {f(L)} 0", stroke="#8a5226", sw=3, cap="round", op=0.6))
    out.append(path(f"M{x + 40} {y + 14} L{x + w - 40} {y + 14}", stroke="#f2c488", sw=6, cap="round", op=0.7))
    for nx, ny in ((x + 34, y + 34), (x + w - 34, y + 34), (x + 34, y + h - 34), (x + w - 34, y + h - 34)):
        out.append(circle(nx, ny, 9, fill="#8d93a3", stroke="#2a2d36", sw=3))
        out.append(circle(nx - 2.5, ny - 2.5, 3, fill="#dfe4ee"))
    # letters: shadow, outline, shade, face, shine
    P, dot = letters()
    offs = f"translate({0} {0})"
    for d in P:
        out.append(path(d, transform="translate(6 10)", stroke="#2a1406", sw=SW + OLW, cap="round", op=0.45))
    out.append(circle(dot[0] + 6, dot[1] + 10, dot[2] + OLW / 2, fill="#2a1406", op=0.45))
    for d in P:
        out.append(path(d, stroke="#4a1f06", sw=SW + OLW, cap="round"))
    out.append(circle(dot[0], dot[1], dot[2] + OLW / 2, fill="#4a1f06"))
    for d in P:
        out.append(path(d, stroke="#e8761a", sw=SW, cap="round"))
    out.append(circle(dot[0], dot[1], dot[2], fill="#e8761a"))
    for d in P:
        out.append(path(d, transform="translate(0 -5)", stroke="url(#let)", sw=SW - 8, cap="round"))
    out.append(circle(dot[0], dot[1] - 4, dot[2] - 4, fill="#ffe066"))
    for d in P:
        out.append(path(d, transform="translate(-3 -12)", stroke="#ffffff", sw=7, cap="round", op=0.55))
    out.append(ellipse(dot[0] - 6, dot[1] - 10, 7, 4, fill="#ffffff", op=0.7))
    # the red bird perched on the right end of the sign
    w_, h_, s_, content = red("idle")
    k = 1.3
    out.append(ellipse(1085, 152, 52, 9, fill="#2a1406", op=0.35))
    out.append(g(content, transform=f"translate({f(1085 - 50 * k)} {f(150 - 92 * k)}) scale({f(k)})"))
    return svg(1200, 360, out, defs=defs, comment="Slingfall logo")

write("Title/Logo.svg", logo())

# ---------------- splash background
def splash():
    W, H = 1920, 1080
    defs = [lin_grad("sky", [(0, "#2f7fd8"), (0.55, "#7cc4f4"), (1, "#dff4ff")], user=True, x1="0", y1="0", x2="0", y2="800"),
            rad_grad("sun", [(0, "#fffbe0", 1), (0.3, "#fff0a0", 0.7), (1, "#fff0a0", 0)], cx="1500", cy="300", r="520", user=True),
            lin_grad("h1", [(0, "#8fd0b0"), (1, "#6cb28c")], user=True, x1="0", y1="560", x2="0", y2="900"),
            lin_grad("h2", [(0, "#7ccd52"), (1, "#4f9e36")], user=True, x1="0", y1="700", x2="0", y2="1080")]
    out = [rect(0, 0, W, H, fill="url(#sky)")]
    for k in range(12):  # sun rays
        a0 = math.radians(k * 30 + 5); a1 = a0 + math.radians(12)
        out.append(path(poly([(1500, 300), (1500 + 1600 * math.cos(a0), 300 + 1600 * math.sin(a0)), (1500 + 1600 * math.cos(a1), 300 + 1600 * math.sin(a1))]), fill="#ffffff", op=0.08))
    out += [circle(1500, 300, 520, fill="url(#sun)"), circle(1500, 300, 110, fill="#fff6c4"), circle(1500, 300, 88, fill="#fffbe6")]
    from bd import cloud
    for (x, y, s) in ((300, 220, 1.0), (900, 140, 0.7), (1150, 330, 0.55), (1780, 180, 0.8)):
        out += cloud(x, y, s, light="#ffffff")
    far = [(x, 640 + 50 * math.sin(x / 260.0 + 1) + 25 * math.sin(x / 97.0)) for x in range(-40, W + 41, 20)]
    out.append(path(smooth_open(far) + f" L{W + 40} {H} L-40 {H} Z", fill="url(#h1)"))
    out.append(path(smooth_open(far), stroke="#c9eadf", sw=6, cap="round"))
    near = [(x, 800 + 60 * math.sin(x / 330.0 + 2.2) + 22 * math.sin(x / 120.0)) for x in range(-40, W + 41, 20)]
    out.append(path(smooth_open(near) + f" L{W + 40} {H} L-40 {H} Z", fill="url(#h2)"))
    out.append(path(smooth_open(near), stroke="#a6e878", sw=10, cap="round"))
    out.append(path(smooth_open(near), transform="translate(0 -5)", stroke="#2f6a22", sw=3, cap="round", op=0.6))
    from bd import tree, bush
    for (tx_, s_) in ((1380, 1.0), (1600, 1.25), (1830, 0.9)):
        ty_ = 800 + 60 * math.sin(tx_ / 330.0 + 2.2) + 22 * math.sin(tx_ / 120.0) + 30
        out += tree(tx_, ty_, s_)
    for (tx_, s_) in ((1120, 1.0), (1720, 0.8), (560, 0.9)):
        ty_ = 800 + 60 * math.sin(tx_ / 330.0 + 2.2) + 22 * math.sin(tx_ / 120.0) + 24
        out += bush(tx_, ty_, s_)
    gr = [(x, 985 + 8 * math.sin(x / 40.0)) for x in range(-40, W + 41, 20)]
    out.append(path(smooth_open(gr) + f" L{W + 40} {H} L-40 {H} Z", fill="#5fb43e"))
    out.append(path(smooth_open(gr), stroke="#2f6a22", sw=4, op=0.7))
    # no slingshot on the hill: the menus' buttons stand there at some window shapes
    SIL = "#1d3b2c"
    # two tiny flying bird silhouettes
    for (bx, by, s) in ((560, 260, 1.0), (640, 300, 0.7)):
        out.append(path(f"M{bx - 22 * s} {by} Q{bx - 10 * s} {by - 14 * s} {bx} {by} Q{bx + 10 * s} {by - 14 * s} {bx + 22 * s} {by}", stroke=SIL, sw=4 * s, cap="round", op=0.6))
    return svg(W, H, out, defs=defs, comment="Splash background")

write("Title/SplashBack.svg", splash())
print(written)
