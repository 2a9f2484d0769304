from common import *

BEAK = dict(fill="#ffb42a", shade="#f08c12", ol="#8a4606", mouth="#9c2424", tongue="#f07a7a")

def eye(cx, cy, rx, ry, state, ol, lid, sw, look=(0.35, 0.05), pr=0.52, tilt=0.0):
    """state: open | half | closed | angry | squeeze | wide | x"""
    out = []
    px, py = cx + look[0] * rx, cy + look[1] * ry
    prr = pr * min(rx, ry) * (0.8 if state == "angry" else 1.0)
    if state in ("closed", "squeeze", "squeeze_r"):
        if state == "closed":
            d = f"M{f(cx - rx * 0.95)} {f(cy + ry * 0.05)} Q{f(cx)} {f(cy + ry * 0.75)} {f(cx + rx * 0.95)} {f(cy + ry * 0.05)}"
        else:  # squeezed shut: > < shapes
            k = 1 if state == "squeeze" else -1
            d = (f"M{f(cx - k * rx * 0.7)} {f(cy - ry * 0.6)} L{f(cx + k * rx * 0.6)} {f(cy)} "
                 f"L{f(cx - k * rx * 0.7)} {f(cy + ry * 0.6)}")
        out.append(path(d, stroke=ol, sw=sw * 1.1, cap="round"))
        return out
    if state == "x":
        s = min(rx, ry) * 0.7
        out.append(path(f"M{f(cx - s)} {f(cy - s)} L{f(cx + s)} {f(cy + s)} M{f(cx + s)} {f(cy - s)} L{f(cx - s)} {f(cy + s)}",
                        stroke=ol, sw=sw * 1.1, cap="round"))
        return out
    out.append(ellipse(cx, cy, rx, ry, fill="#ffffff", stroke=ol, sw=sw))
    if state == "wide":
        prr *= 0.7
    out.append(circle(px, py, prr, fill="#1d1b22"))
    out.append(circle(px + prr * 0.35, py - prr * 0.4, prr * 0.33, fill="#ffffff"))
    if state in ("half", "angry"):
        pts = ellipse_pts(cx, cy, rx + sw * 0.15, ry + sw * 0.15, 72)
        if state == "half":
            p, q = (cx - rx * 2, cy + ry * 0.05 - tilt * ry), (cx + rx * 2, cy + ry * 0.05 + tilt * ry)
        else:
            p, q = (cx - rx * 2, cy - ry * 1.05 - tilt * ry * 1.6), (cx + rx * 2, cy - ry * 0.05 + tilt * ry * 1.6)
        lidpts = clip_above(pts, p, q)
        out.append(path(poly(lidpts), fill=lid, stroke=ol, sw=sw))
    return out

def beak(x, y, s, opened=0.0, rot=0.0, col=BEAK, sw=3.0):
    """Beak with its base at (x, y) pointing right, length s. opened 0..1."""
    up = (f"M{f(0.02*s)} {f(-0.46*s)} C{f(0.45*s)} {f(-0.52*s)} {f(0.86*s)} {f(-0.28*s)} {f(1.0*s)} {f(0.06*s)} "
          f"L{f(0.02*s)} {f(0.16*s)} C{f(-0.16*s)} {f(0.08*s)} {f(-0.16*s)} {f(-0.38*s)} {f(0.02*s)} {f(-0.46*s)} Z")
    lo = (f"M{f(0.02*s)} {f(0.16*s)} L{f(0.76*s)} {f(0.12*s)} C{f(0.6*s)} {f(0.38*s)} {f(0.3*s)} {f(0.48*s)} {f(0.04*s)} {f(0.44*s)} "
          f"C{f(-0.1*s)} {f(0.4*s)} {f(-0.1*s)} {f(0.2*s)} {f(0.02*s)} {f(0.16*s)} Z")
    hl = f"M{f(0.12*s)} {f(-0.3*s)} C{f(0.4*s)} {f(-0.35*s)} {f(0.62*s)} {f(-0.24*s)} {f(0.74*s)} {f(-0.08*s)}"
    au, al = -20 * opened, 30 * opened
    piv = (0, 0.14 * s)
    parts = []
    if opened > 0:
        tu = rot_pt((0.96 * s, 0.04 * s), piv, au)
        tl = rot_pt((0.74 * s, 0.13 * s), piv, al)
        parts.append(path(f"M{f(-0.02*s)} {f(0.14*s)} L{f(tu[0])} {f(tu[1])} Q{f((tu[0]+tl[0])*0.45)} {f((tu[1]+tl[1])*0.5)} {f(tl[0])} {f(tl[1])} Z",
                          fill=col["mouth"], stroke=col["ol"], sw=sw))
        mid = rot_pt((0.4 * s, 0.1 * s), piv, al * 0.8)
        parts.append(ellipse(mid[0], mid[1], 0.2 * s, 0.07 * s, rot=al * 0.8, fill=col["tongue"]))
    ct = lambda a: f"rotate({f(a)} {f(piv[0])} {f(piv[1])})"
    parts.append(path(lo, transform=ct(al), fill=col["shade"], stroke=col["ol"], sw=sw))
    parts.append(path(up, transform=ct(au), fill=col["fill"], stroke=col["ol"], sw=sw))
    parts.append(path(hl, transform=ct(au), stroke="#ffe9a8", sw=sw * 0.8, cap="round", op=0.8))
    return g(parts, transform=f"translate({f(x)} {f(y)}) rotate({f(rot)})")

def brow(x1, y1, x2, y2, bend, col, sw):
    mx, my = (x1 + x2) / 2, (y1 + y2) / 2 - bend
    return path(f"M{f(x1)} {f(y1)} Q{f(mx)} {f(my)} {f(x2)} {f(y2)}", stroke=col, sw=sw, cap="round")

def feather(cx, cy, L, w, rot, fill, ol, sw, vein=None):
    d = (f"M{f(-L/2)} 0 C{f(-L*0.2)} {f(-w*1.1)} {f(L*0.3)} {f(-w*0.9)} {f(L/2)} 0 "
         f"C{f(L*0.3)} {f(w*0.9)} {f(-L*0.2)} {f(w*1.1)} {f(-L/2)} 0 Z")
    parts = [path(d, fill=fill, stroke=ol, sw=sw)]
    if vein:
        parts.append(path(f"M{f(-L*0.55)} 0 Q0 {f(-w*0.15)} {f(L*0.4)} 0", stroke=vein, sw=sw * 0.8, cap="round"))
    return g(parts, transform=f"translate({f(cx)} {f(cy)}) rotate({f(rot)})")
