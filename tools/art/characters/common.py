# Shared by the character, particle, slingshot, title and backdrop scripts: each takes
# one argument, the folder that stands for assets/, and writes under its Sprites/.
import math, os, sys
if len(sys.argv) != 2:
    sys.exit(f"usage: {sys.argv[0]} OUT   (OUT stands for assets/: writes under OUT/Sprites)")
OUT = os.path.join(sys.argv[1], "Sprites")

def f(x):
    s = f"{x:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s

def A(**kw):
    parts = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = f(v)
        parts.append(f'{k}="{v}"')
    return " ".join(parts)

def style(fill=None, stroke=None, sw=None, op=None, fop=None, sop=None, cap=None, join="round"):
    d = {}
    d["fill"] = fill if fill is not None else "none"
    if stroke:
        d["stroke"] = stroke
        d["stroke_width"] = float(sw) if sw is not None else 1.0
        d["stroke_linejoin"] = join
        if cap:
            d["stroke_linecap"] = cap
        if sop is not None:
            d["stroke_opacity"] = float(sop)
    if op is not None:
        d["opacity"] = float(op)
    if fop is not None:
        d["fill_opacity"] = float(fop)
    return d

def circle(cx, cy, r, **st):
    return f'<circle {A(cx=float(cx), cy=float(cy), r=float(r))} {A(**style(**st))}/>'

def ellipse(cx, cy, rx, ry, rot=None, **st):
    t = None
    if rot:
        t = f"rotate({f(rot)} {f(cx)} {f(cy)})"
    return f'<ellipse {A(cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry), transform=t)} {A(**style(**st))}/>'

def rect(x, y, w, h, rx=None, rot=None, **st):
    t = None
    if rot:
        t = f"rotate({f(rot)} {f(x + w / 2)} {f(y + h / 2)})"
    return f'<rect {A(x=float(x), y=float(y), width=float(w), height=float(h), rx=(float(rx) if rx else None), transform=t)} {A(**style(**st))}/>'

def path(d, transform=None, **st):
    return f'<path {A(d=d, transform=transform)} {A(**style(**st))}/>'

def poly(pts, closed=True):
    s = "M" + " L".join(f"{f(x)} {f(y)}" for x, y in pts)
    return s + (" Z" if closed else "")

def g(content, transform=None, op=None):
    a = A(transform=transform, opacity=(float(op) if op is not None else None))
    return f"<g {a}>\n" + "\n".join(content if isinstance(content, list) else [content]) + "\n</g>"

def lin_grad(id_, stops, x1="0%", y1="0%", x2="0%", y2="100%", user=False):
    u = ' gradientUnits="userSpaceOnUse"' if user else ""
    s = "".join(stop(o, c, a) for o, c, a in [(t + (1,))[:3] if len(t) == 2 else t for t in stops])
    return f'<linearGradient id="{id_}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}"{u}>{s}</linearGradient>'

def rad_grad(id_, stops, cx="50%", cy="50%", r="50%", user=False):
    u = ' gradientUnits="userSpaceOnUse"' if user else ""
    s = "".join(stop(o, c, a) for o, c, a in [(t + (1,))[:3] if len(t) == 2 else t for t in stops])
    return f'<radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}"{u}>{s}</radialGradient>'

def stop(o, c, a=1):
    op = "" if a == 1 else f' stop-opacity="{f(a)}"'
    return f'<stop offset="{f(o)}" stop-color="{c}"{op}/>'

def svg(w, h, body, defs=None, comment=None):
    d = ""
    if defs:
        d = "<defs>\n" + "\n".join(defs) + "\n</defs>\n"
    c = f"<!-- {comment} -->\n" if comment else ""
    b = "\n".join(body) if isinstance(body, list) else body
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{f(w)}" height="{f(h)}" viewBox="0 0 {f(w)} {f(h)}">\n'
            f"{c}{d}{b}\n</svg>\n")

written = []
def write(rel, text, pivot=None):
    p = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w") as fh:
        fh.write(text)
    written.append(rel)
    if pivot is not None:
        with open(p + ".json", "w") as fh:
            fh.write('{"ppu": 100, "pivot": [%s, %s]}\n' % (f(pivot[0]), f(pivot[1])))

# ---- geometry helpers
def _ang(c, p):
    return math.atan2(p[1] - c[1], p[0] - c[0])

def arc_through(c, r, p1, p2, m, ry=None):
    """SVG arc command from p1 to p2 on circle (c, r) passing through m."""
    two = 2 * math.pi
    a1, a2, am = _ang(c, p1), _ang(c, p2), _ang(c, m)
    d12 = (a2 - a1) % two
    d1m = (am - a1) % two
    if d1m < d12:
        sweep, span = 1, d12
    else:
        sweep, span = 0, two - d12
    large = 1 if span > math.pi else 0
    ry = r if ry is None else ry
    return f"A{f(r)} {f(ry)} 0 {large} {sweep} {f(p2[0])} {f(p2[1])}"

def circle_isect(c1, r1, c2, r2):
    dx, dy = c2[0] - c1[0], c2[1] - c1[1]
    d = math.hypot(dx, dy)
    a = (r1 * r1 - r2 * r2 + d * d) / (2 * d)
    h = math.sqrt(max(r1 * r1 - a * a, 0))
    mx, my = c1[0] + a * dx / d, c1[1] + a * dy / d
    return (mx + h * dy / d, my - h * dx / d), (mx - h * dy / d, my + h * dx / d)

def crescent(c1, r1, c2, r2):
    """Region inside circle 1 and outside circle 2 (as a path d)."""
    p1, p2 = circle_isect(c1, r1, c2, r2)
    ux, uy = c1[0] - c2[0], c1[1] - c2[1]
    n = math.hypot(ux, uy); ux /= n; uy /= n
    m1 = (c1[0] + r1 * ux, c1[1] + r1 * uy)
    m2 = (c2[0] + r2 * ux, c2[1] + r2 * uy)
    return (f"M{f(p1[0])} {f(p1[1])} " + arc_through(c1, r1, p1, p2, m1) + " " +
            arc_through(c2, r2, p2, p1, m2) + " Z")

def circle_d(cx, cy, r):
    return (f"M{f(cx - r)} {f(cy)} A{f(r)} {f(r)} 0 1 1 {f(cx + r)} {f(cy)} "
            f"A{f(r)} {f(r)} 0 1 1 {f(cx - r)} {f(cy)} Z")

def puff_d(circles):
    """Union of circles as one nonzero path (uniform alpha when translucent)."""
    return " ".join(circle_d(*c) for c in circles)

def ellipse_pts(cx, cy, rx, ry, n=72, rot=0.0):
    ca, sa = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x, y = rx * math.cos(t), ry * math.sin(t)
        pts.append((cx + x * ca - y * sa, cy + x * sa + y * ca))
    return pts

def clip_above(pts, p, q):
    """Keep the part of a convex polygon on the side of line p->q where cross<0 (above for left->right)."""
    def side(pt):
        return (q[0] - p[0]) * (pt[1] - p[1]) - (q[1] - p[1]) * (pt[0] - p[0])
    out = []
    n = len(pts)
    for i in range(n):
        a, b = pts[i], pts[(i + 1) % n]
        sa, sb = side(a), side(b)
        if sa < 0:
            out.append(a)
        if (sa < 0) != (sb < 0):
            t = sa / (sa - sb)
            out.append((a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])))
    return out

def smooth_closed(pts, k=0.5):
    """Closed smooth path through points (Catmull-Rom to cubic)."""
    n = len(pts)
    d = f"M{f(pts[0][0])} {f(pts[0][1])}"
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * k / 3, p1[1] + (p2[1] - p0[1]) * k / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * k / 3, p2[1] - (p3[1] - p1[1]) * k / 3)
        d += f" C{f(c1[0])} {f(c1[1])} {f(c2[0])} {f(c2[1])} {f(p2[0])} {f(p2[1])}"
    return d + " Z"

def smooth_open(pts, k=0.5):
    n = len(pts)
    d = f"M{f(pts[0][0])} {f(pts[0][1])}"
    for i in range(n - 1):
        p0 = pts[i - 1] if i > 0 else pts[i]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[i + 2] if i + 2 < n else pts[i + 1]
        c1 = (p1[0] + (p2[0] - p0[0]) * k / 3, p1[1] + (p2[1] - p0[1]) * k / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * k / 3, p2[1] - (p3[1] - p1[1]) * k / 3)
        d += f" C{f(c1[0])} {f(c1[1])} {f(c2[0])} {f(c2[1])} {f(p2[0])} {f(p2[1])}"
    return d

def rounded_poly(pts, r):
    """Closed polygon with rounded corners (quadratic at each corner)."""
    n = len(pts)
    d = ""
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        def towards(a, b, dist):
            dx, dy = b[0] - a[0], b[1] - a[1]; L = math.hypot(dx, dy); t = min(dist / L, 0.5)
            return (a[0] + dx * t, a[1] + dy * t)
        rr = r[i] if isinstance(r, (list, tuple)) else r
        a = towards(p1, p0, rr); b = towards(p1, p2, rr)
        d += ("M" if i == 0 else " L") + f"{f(a[0])} {f(a[1])} Q{f(p1[0])} {f(p1[1])} {f(b[0])} {f(b[1])}"
    return d + " Z"

def rot_pt(p, c, deg):
    a = math.radians(deg); ca, sa = math.cos(a), math.sin(a)
    x, y = p[0] - c[0], p[1] - c[1]
    return (c[0] + x * ca - y * sa, c[1] + x * sa + y * ca)
