import sys
from face import *
# The fork is wider than the largest bird, so a waiting bird sits between its tips:
# the back arm behind it, the front arm over it.
W, H = 80, 170
WOOD, LIGHT, DARK, OL = "#a5672f", "#d1924e", "#70401a", "#3b200b"
BACK_ARM = "M39.5 122 L39.5 108 C38.5 72 14 62 12 9.5"
FRONT_ARM = "M40.5 122 L40.5 108 C41.5 72 66 64 68 13.5"
TRUNK_L = "M40 164 L40 104"
FLARE = "M30 169 C34 166 35.5 160 35.5 152 L44.5 152 C44.5 160 46 166 50 169 Z"

def arm(d, fill=True, outline=True, w=10, top=None):
    out = []
    if outline:
        out.append(path(d, stroke=OL, sw=w + 6))
        if top: out.append(circle(top[0], top[1], (w + 6) / 2, fill=OL))
    if fill:
        out.append(path(d, stroke=WOOD, sw=w))
        if top: out.append(circle(top[0], top[1], w / 2, fill=WOOD))
    return out

def arm_detail(d, dx):
    return [path(d, transform=f"translate({f(dx)} 0)", stroke=LIGHT, sw=2.6, cap="round", op=0.85),
            path(d, transform=f"translate({f(-dx * 0.9)} 0)", stroke=DARK, sw=2.2, cap="round", op=0.55)]

def wrap(cx, cy, ang=0):
    return g([rect(cx - 8.2, cy - 3.6, 16.4, 7.2, rx=2.4, fill="#5b2616", stroke=OL, sw=1.4),
              path(f"M{f(cx - 6.5)} {f(cy - 1.4)} L{f(cx + 6.5)} {f(cy - 1.4)}", stroke="#9a5234", sw=1.3, cap="round"),
              path(f"M{f(cx - 6.5)} {f(cy + 1.6)} L{f(cx + 6.5)} {f(cy + 1.6)}", stroke="#3b160c", sw=0.9, cap="round", op=0.7)],
             transform=f"rotate({f(ang)} {f(cx)} {f(cy)})")

back = []
back.append(path(FLARE, fill=OL, stroke=OL, sw=6))
back += arm(TRUNK_L, fill=False, w=11)
back += arm(BACK_ARM, fill=False, top=(12, 9.5))
back.append(path(FLARE, fill=WOOD))
back += arm(TRUNK_L, outline=False, w=11)
back += arm(BACK_ARM, outline=False, top=(12, 9.5))
back += arm_detail("M39.3 101 C38.3 72 14 62 12 14", -2.6)
back.append(path("M37 162 L37 104", stroke=LIGHT, sw=2.6, cap="round", op=0.85))
back.append(path("M43.1 160 L43.1 106", stroke=DARK, sw=2.2, cap="round", op=0.55))
back.append(path("M40 150 Q39 140 40.5 128 M39 122 Q40.5 116 39.5 110", stroke=DARK, sw=1.2, cap="round", op=0.7))
back.append(ellipse(40.5, 136, 2.6, 3.6, fill=DARK, stroke=OL, sw=0.8))
back.append(ellipse(40.2, 135.3, 1.1, 1.6, fill=WOOD))
back.append(path("M32 166 Q40 162.5 48 166", stroke=DARK, sw=1.6, cap="round", op=0.6))
back.append(wrap(12, 8.5))
write("Slingshot/Slingshot_back.svg", svg(W, H, back, comment="Slingshot: trunk and back arm (drawn behind the bird)"))

front = []
front += arm(FRONT_ARM, fill=False, top=(68, 13.5))
front += arm(FRONT_ARM, outline=False, top=(68, 13.5))
front.append(path("M40 130 L40 100", stroke=WOOD, sw=11))
front += arm_detail("M40.7 101 C41.7 72 66 64 68 18", -2.6)
front.append(path("M37 130 L37 104", stroke=LIGHT, sw=2.6, op=0.85))
front.append(circle(37, 104, 1.3, fill=LIGHT, op=0.85))
front.append(path("M43.1 130 L43.1 106", stroke=DARK, sw=2.2, op=0.55))
front.append(circle(43.1, 106, 1.1, fill=DARK, op=0.55))
front.append(path("M39 122 Q40.5 116 39.5 110", stroke=DARK, sw=1.2, cap="round", op=0.7))
front.append(wrap(68, 12.5))
write("Slingshot/Slingshot_front.svg", svg(W, H, front, comment="Slingshot: front arm (drawn over the bird)"))

pouch = [path("M2 5.5 C7 6.5 10 13.5 15 13.5 C20 13.5 23 6.5 28 5.5 L28.5 9 C23.5 10.5 20.5 15 15 15 C9.5 15 6.5 10.5 1.5 9 Z",
              fill="#6e3219", stroke="#2e1206", sw=1.2),
         path("M3.5 4 C9 4.5 11 10.5 15 10.5 C19 10.5 21 4.5 26.5 4 L28 5.5 C23 6.5 20 13.5 15 13.5 C10 13.5 7 6.5 2 5.5 Z",
              fill="#8e4826", stroke="#2e1206", sw=1.2),
         path("M6 6.2 C9.5 7.5 11.5 11.4 15 11.6 C18.5 11.4 20.5 7.5 24 6.2", stroke="#c07a4a", sw=0.8, cap="round", op=0.8),
         ]
for t in (0.18, 0.32, 0.5, 0.68, 0.82):
    x = 3 + 24 * t
    y = 6.3 + 6.8 * math.sin(math.pi * t)
    pouch.append(path(f"M{f(x - 0.8)} {f(y + 1.6)} L{f(x + 0.8)} {f(y + 1.3)}", stroke="#e0b080", sw=0.55, cap="round"))
pouch += [circle(2.2, 6.8, 1.7, fill="#b9bec8", stroke="#3b3f48", sw=0.7), circle(27.8, 6.8, 1.7, fill="#b9bec8", stroke="#3b3f48", sw=0.7),
          circle(2.2, 6.8, 0.6, fill="#3b3f48"), circle(27.8, 6.8, 0.6, fill="#3b3f48")]
write("Slingshot/Slingshot_pouch.svg", svg(30, 16, pouch, comment="Slingshot pouch"))

open(os.path.join(OUT, "Slingshot", "ANCHORS.txt"), "w").write(
"""Slingshot band anchors, in world units from the sprite pivot (the centre of the
80 x 170 px viewBox at 100 px per unit; x right, y up). Both slingshot sprites
share the viewBox and pivot.

back fork top (Slingshot_back.svg):   -0.28, +0.755
front fork top (Slingshot_front.svg): +0.28, +0.715

Draw order: Slingshot_back, back band, Slingshot_pouch, bird, front band,
Slingshot_front. Band colour that matches the leather: #4a2312 (outline #2e1206).
Slingshot_pouch (30 x 16 px) has its pivot at its centre; its rings sit at
(-0.128, +0.012) and (+0.128, +0.012) from it.
""")
print(written)
