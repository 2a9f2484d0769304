from face import *
from birds import rng

# The outline is dark enough to stand 2:1 off the brightest meadow green behind a pig.
PIG = dict(body="#86d64e", shade="#5aa82c", ol="#1f4a0c", lid="#86d64e", snout="#a8e771", snout_ol="#2c6312",
           nostril="#2c6312", ear_in="#5aa82c", brow="#1f4a0c", bruise="#8a46c8", blackeye="#4a2a78")
SIZES = {"BasicSmall": (44, 42, 3.0), "BasicMedium": (62, 58, 3.4), "BasicBig": (86, 80, 4.0)}

def pig(kind, st, hurt=0):
    w, h, swpx = SIZES[kind]
    s = w / 100.0
    H = h / s
    sw = swpx / s
    swe = (1.3 if kind == "BasicSmall" else 1.5 if kind == "BasicMedium" else 1.8) / s
    P = dict(PIG)
    if hurt >= 3:
        P.update(body="#7ac845", shade="#4f9a26")
    big = kind == "BasicBig"
    small = kind == "BasicSmall"
    cx, cy = 50, H / 2 + 3
    rx, ry = 45.5, H / 2 - 6
    out = []
    # ears
    for side in (-1, 1):
        ex = cx + side * 25
        tip = (cx + side * 36, cy - ry - 3)
        base1, base2 = (ex - 11, cy - ry + 16), (ex + 11, cy - ry + 16)
        d = rounded_poly([base1, tip, base2], [4, 5, 4])
        if hurt >= 3 and side == 1:  # torn ear
            d = rounded_poly([base1, (tip[0] - 4, tip[1] + 4), (tip[0] + 1, tip[1] + 8), base2], [4, 2, 2, 4])
        out.append(path(d, fill=P["body"], stroke=P["ol"], sw=sw * 0.85))
        inner = rounded_poly([(ex - 5.5, cy - ry + 12), (tip[0] - side * 2.5, tip[1] + 7), (ex + 5.5, cy - ry + 12)], 3)
        out.append(path(inner, fill=P["ear_in"]))
    # body with shade and light
    out.append(ellipse(cx, cy, rx, ry, fill=P["shade"], stroke=P["ol"], sw=sw))
    out.append(ellipse(cx + 3, cy - 3.5, rx - 5, ry - 5.5, fill=P["body"]))
    out.append(ellipse(cx - 26, cy - ry * 0.58, 8, 4.5, rot=-35, fill="#ffffff", op=0.55))
    out.append(path(crescent((cx + 3, cy - 3.5), ry - 7, (cx + 7, cy + 1), ry - 7), fill="#c8f59a", op=0.35))
    if hurt >= 1:  # bump on the head
        bx, by = cx + 14, cy - ry + 4
        out.append(path(f"M{f(bx - 9)} {f(by + 3)} C{f(bx - 8)} {f(by - 8)} {f(bx + 8)} {f(by - 8)} {f(bx + 9)} {f(by + 3)}",
                        fill=P["body"], stroke=P["ol"], sw=sw * 0.8))
        out.append(ellipse(bx - 2, by - 2, 3, 1.6, fill="#ffffff", op=0.5))
    # bruises
    def bruise(x, y, a, b, rot):
        out.append(ellipse(x, y, a, b, rot=rot, fill="#8b6bb8"))
        out.append(ellipse(x + a * 0.12, y - b * 0.1, a * 0.6, b * 0.55, rot=rot, fill="#b091d6"))
    if hurt >= 1:
        bruise(cx + 30, cy + 10, 7.5, 5.5, -20)
    if hurt >= 2:
        bruise(cx - 31, cy + 16, 5.5, 4.2, 25)
        out.append(path(f"M{f(cx + 24)} {f(cy - 24)} l6 -3 M{f(cx + 25)} {f(cy - 20)} l6 -2.5", stroke=P["ol"], sw=swe * 0.9, cap="round", op=0.7))
    # eyes
    ey = cy - (9 if not small else 7)
    erx, ery = (10.5, 12) if small else (9.5, 11) if not big else (8.5, 10)
    ex1, ex2 = cx - 20, cx + 20
    estate = {"idle": "open", "blink0": "half", "blink1": "closed"}[st]
    look = (-0.38, 0.08)
    left_state, right_state = estate, estate
    if hurt >= 2:
        out.append(ellipse(ex1, ey + 1, erx + 5.5, ery + 5, fill="#4b3a6e"))
        out.append(ellipse(ex1 + 1, ey + 0.5, erx + 3, ery + 2.5, fill="#6a5890"))
        if estate == "open":
            left_state = "half"
    if hurt >= 3:
        out.append(ellipse(ex2, ey + 1, erx + 4.5, ery + 4, fill="#8b6bb8"))
        left_state = "closed" if estate != "open" else "squeeze_r"
        if estate == "open":
            right_state = "wide"
    out += eye(ex1, ey, erx, ery, left_state, P["ol"], P["lid"] if hurt < 2 else "#7f74a0", swe, look=look, tilt=0.15 if hurt >= 2 else 0)
    out += eye(ex2, ey, erx, ery, right_state, P["ol"], P["lid"], swe, look=look)
    # brows
    bsw = swe * (2.4 if big else 2.0)
    if big:
        out.append(brow(ex1 - 11, ey - ery - 2, ex1 + 9, ey - ery - 6 + (4 if hurt else 0), 2, P["brow"], bsw))
        out.append(brow(ex2 - 9, ey - ery - 6 + (4 if hurt >= 2 else 0), ex2 + 11, ey - ery - 2, 2, P["brow"], bsw))
    elif kind == "BasicMedium":
        out.append(brow(ex1 - 8, ey - ery - 3, ex1 + 6, ey - ery - 5 + (3 if hurt else 0), 1.5, P["brow"], bsw))
        out.append(brow(ex2 - 6, ey - ery - 5, ex2 + 8, ey - ery - 3 + (3 if hurt >= 2 else 0), 1.5, P["brow"], bsw))
    elif hurt >= 1:
        out.append(brow(ex1 - 6, ey - ery - 2, ex1 + 6, ey - ery - 4, 1, P["brow"], bsw * 0.8))
    # snout
    sy = cy + (7 if not small else 8)
    srx, sry = (16, 11.5) if small else (18, 12.5) if not big else (20, 13.5)
    out.append(ellipse(cx, sy, srx, sry, fill=P["snout"], stroke=P["snout_ol"], sw=swe * 1.25))
    out.append(ellipse(cx - srx * 0.35, sy - sry * 0.5, srx * 0.35, sry * 0.18, fill="#ffffff", op=0.45))
    for side in (-1, 1):
        out.append(ellipse(cx + side * srx * 0.38, sy + 1, srx * 0.17, sry * 0.36, fill=P["nostril"]))
    if hurt >= 3:  # bandage across the snout
        out.append(rect(cx + srx * 0.2, sy - sry - 2, 7, 15, rx=2, rot=35, fill="#f6e6c8", stroke="#b8946a", sw=swe * 0.7))
        out.append(circle(cx + srx * 0.2 + 3.5, sy - sry + 5.5, 0.9, fill="#b8946a"))
    # mouth and teeth
    my = sy + sry + (6 if not small else 5)
    mw = 11 if small else 13 if not big else 15
    tooth_w, tooth_h = (3.6, 4) if not big else (4.2, 4.8)
    if hurt == 0:
        mouth = f"M{f(cx - mw)} {f(my - 2)} Q{f(cx)} {f(my + 5)} {f(cx + mw)} {f(my - 2)}"
        teeth = [cx - 4, cx + 0.6]
        ty = lambda x: my + 1.2
    elif hurt == 1:
        mouth = f"M{f(cx - mw)} {f(my)} Q{f(cx - mw / 2)} {f(my - 2.5)} {f(cx)} {f(my)} Q{f(cx + mw / 2)} {f(my + 2.5)} {f(cx + mw)} {f(my)}"
        teeth = [cx - 4.5, cx + 0.6]
        ty = lambda x: my - 0.5
    elif hurt == 2:
        mouth = f"M{f(cx - mw)} {f(my + 3)} Q{f(cx)} {f(my - 5)} {f(cx + mw)} {f(my + 3)}"
        teeth = [cx - 4.5, cx + 0.8]
        ty = lambda x: my - 0.8
    else:
        mouth = None
    if mouth:
        out.append(path(mouth, stroke=P["ol"], sw=swe * 1.2, cap="round"))
        for tx in teeth:
            out.append(rect(tx, ty(tx), tooth_w, tooth_h, rx=1, fill="#ffffff", stroke=P["ol"], sw=swe * 0.6))
    else:  # gaping, battered mouth with one tooth left
        d = (f"M{f(cx - mw)} {f(my + 3)} Q{f(cx)} {f(my - 9)} {f(cx + mw)} {f(my + 3)} "
             f"Q{f(cx)} {f(my + 5)} {f(cx - mw)} {f(my + 3)} Z")
        out.append(path(d, fill="#4a1a14", stroke=P["ol"], sw=swe * 1.1))
        out.append(rect(cx + 1.5, my - 2.6, tooth_w * 0.9, tooth_h * 0.75, rx=0.8, fill="#ffffff", stroke=P["ol"], sw=swe * 0.5))
    if hurt >= 3:
        # plaster cross on the bump, dizzy stars
        bx, by = cx + 14, cy - ry + 2
        for a in (35, -35):
            out.append(rect(bx - 8, by - 2.2, 16, 5, rx=2, rot=a, fill="#f6e6c8", stroke="#b8946a", sw=swe * 0.6))
        for (x, y, r) in ((cx - 34, cy - ry + 6, 4.5), (cx - 24, cy - ry - 1, 3.2)):
            pts = []
            for k in range(10):
                a = math.radians(-90 + k * 36)
                rr = r if k % 2 == 0 else r * 0.45
                pts.append((x + math.cos(a) * rr, y + math.sin(a) * rr))
            out.append(path(poly(pts), fill="#ffe04a", stroke="#a8700a", sw=swe * 0.5))
    return w, h, s, out

def pig_die(kind, i):
    w, h, _ = SIZES[kind]
    W = int(round(max(w, h) * 1.5 / 2) * 2)
    c = W / 2
    R = W / 2
    grow = [0.52, 0.74, 0.94][i]
    alpha = [0.95, 0.75, 0.4][i]
    r = rng(3 + w)
    circles = []
    for k in range(8):
        a = 2 * math.pi * k / 8 + 0.2 + i * 0.25
        rr = R * grow * (0.3 + 0.08 * r())
        circles.append((c + math.cos(a) * R * grow * 0.45, c + math.sin(a) * R * grow * 0.38, rr))
    circles.append((c, c, R * grow * 0.5))
    out = [path(puff_d([(x, y + R * 0.05, rr) for x, y, rr in circles]), fill="#4f9a26", op=alpha * 0.9),
           path(puff_d(circles), fill="#8edb58", op=alpha),
           path(puff_d([(x - rr * 0.22, y - rr * 0.25, rr * 0.55) for x, y, rr in circles[::2]]), fill="#c4f59a", op=alpha)]
    for k in range(7):
        a = 2 * math.pi * r()
        d = R * (0.4 + 0.5 * grow) * (0.75 + 0.25 * r())
        rr = R * (0.05 + 0.04 * r()) * (1.1 - grow * 0.4)
        out.append(circle(c + math.cos(a) * d, c + math.sin(a) * d, rr, fill="#6cc23a", op=alpha))
    return W, out
