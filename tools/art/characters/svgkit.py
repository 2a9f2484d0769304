"""Tiny SVG writing kit restricted to what nanosvg renders."""
import math


def f(x):
    s = f"{x:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = f(v)
        out.append(f'{k}="{v}"')
    return " ".join(out)


def el(tag, **kw):
    return f"<{tag} {attrs(**kw)}/>"


def pts(points):
    return " ".join(f"{f(x)},{f(y)}" for x, y in points)


def poly_d(points, close=True):
    d = "M" + " L".join(f"{f(x)} {f(y)}" for x, y in points)
    return d + (" Z" if close else "")


class Doc:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._n = 0

    def add(self, s):
        self.body.append(s)

    def lin(self, stops, x1, y1, x2, y2):
        """Linear gradient in user space; stops = [(offset, colour, opacity?)]."""
        self._n += 1
        gid = f"g{self._n}"
        s = "".join(self._stop(st) for st in stops)
        self.defs.append(
            f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" '
            f'x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}">{s}</linearGradient>')
        return f"url(#{gid})"

    def rad(self, stops, cx, cy, r, fx=None, fy=None):
        self._n += 1
        gid = f"g{self._n}"
        s = "".join(self._stop(st) for st in stops)
        fxy = ""
        if fx is not None:
            fxy = f' fx="{f(fx)}" fy="{f(fy)}"'
        self.defs.append(
            f'<radialGradient id="{gid}" gradientUnits="userSpaceOnUse" '
            f'cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"{fxy}>{s}</radialGradient>')
        return f"url(#{gid})"

    @staticmethod
    def _stop(st):
        off, col = st[0], st[1]
        op = st[2] if len(st) > 2 else 1
        o = f' stop-opacity="{f(op)}"' if op != 1 else ""
        return f'<stop offset="{f(off)}" stop-color="{col}"{o}/>'

    def svg(self):
        w, h = f(self.w), f(self.h)
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
                f'viewBox="0 0 {w} {h}">\n')
        defs = ""
        if self.defs:
            defs = "<defs>\n" + "\n".join(self.defs) + "\n</defs>\n"
        return head + defs + "\n".join(self.body) + "\n</svg>\n"

    def save(self, path):
        with open(path, "w") as fh:
            fh.write(self.svg())


# ---------------------------------------------------------------- geometry

def area(poly):
    a = 0.0
    for i in range(len(poly)):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % len(poly)]
        a += x0 * y1 - x1 * y0
    return a / 2


def centroid(poly):
    return (sum(p[0] for p in poly) / len(poly), sum(p[1] for p in poly) / len(poly))


def inside_convex(p, poly, margin=0.0):
    s = 1 if area(poly) > 0 else -1
    for i in range(len(poly)):
        ax, ay = poly[i]
        bx, by = poly[(i + 1) % len(poly)]
        ex, ey = bx - ax, by - ay
        ln = math.hypot(ex, ey)
        cr = (ex * (p[1] - ay) - ey * (p[0] - ax)) * s / ln
        if cr < margin:
            return False
    return True


def _line_inter(p1, p2, p3, p4):
    x1, y1 = p1
    x2, y2 = p2
    x3, y3 = p3
    x4, y4 = p4
    den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4)
    if abs(den) < 1e-12:
        return p2
    t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / den
    return (x1 + t * (x2 - x1), y1 + t * (y2 - y1))


def clip_poly(subject, clip):
    """Sutherland-Hodgman: subject clipped by convex polygon clip."""
    s = 1 if area(clip) > 0 else -1
    out = list(subject)
    for i in range(len(clip)):
        a = clip[i]
        b = clip[(i + 1) % len(clip)]

        def ins(p):
            return ((b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])) * s >= 0
        inp = out
        out = []
        if not inp:
            break
        prev = inp[-1]
        for cur in inp:
            if ins(cur):
                if not ins(prev):
                    out.append(_line_inter(prev, cur, a, b))
                out.append(cur)
            elif ins(prev):
                out.append(_line_inter(prev, cur, a, b))
            prev = cur
    return out


def inset(poly, d):
    """Offset a convex polygon inwards by d."""
    s = 1 if area(poly) > 0 else -1
    n = len(poly)
    lines = []
    for i in range(n):
        a = poly[i]
        b = poly[(i + 1) % n]
        ex, ey = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(ex, ey)
        nx, ny = -ey / ln * s, ex / ln * s
        lines.append(((a[0] + nx * d, a[1] + ny * d), (b[0] + nx * d, b[1] + ny * d)))
    out = []
    for i in range(n):
        l0 = lines[i - 1]
        l1 = lines[i]
        out.append(_line_inter(l0[0], l0[1], l1[0], l1[1]))
    return out


def rect_poly(x, y, w, h):
    return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]


def circle_poly(cx, cy, r, n=32, phase=0.0):
    return [(cx + r * math.cos(phase + 2 * math.pi * i / n), cy + r * math.sin(phase + 2 * math.pi * i / n))
            for i in range(n)]


def clip_segment(p0, p1, poly):
    """Cyrus-Beck clip of a segment by a convex polygon; returns (q0, q1) or None."""
    s = 1 if area(poly) > 0 else -1
    t0, t1 = 0.0, 1.0
    dx, dy = p1[0] - p0[0], p1[1] - p0[1]
    for i in range(len(poly)):
        a = poly[i]
        b = poly[(i + 1) % len(poly)]
        ex, ey = b[0] - a[0], b[1] - a[1]
        nx, ny = -ey * s, ex * s  # inward
        num = nx * (p0[0] - a[0]) + ny * (p0[1] - a[1])
        den = nx * dx + ny * dy
        if abs(den) < 1e-12:
            if num < 0:
                return None
            continue
        t = -num / den
        if den > 0:
            t0 = max(t0, t)
        else:
            t1 = min(t1, t)
        if t0 > t1:
            return None
    return ((p0[0] + t0 * dx, p0[1] + t0 * dy), (p0[0] + t1 * dx, p0[1] + t1 * dy))


def clip_polyline(points, poly):
    """Clip a polyline by a convex polygon; returns list of polylines."""
    out, cur = [], []
    for i in range(len(points) - 1):
        c = clip_segment(points[i], points[i + 1], poly)
        if c is None:
            if len(cur) > 1:
                out.append(cur)
            cur = []
            continue
        q0, q1 = c
        if cur and math.hypot(cur[-1][0] - q0[0], cur[-1][1] - q0[1]) < 1e-6:
            cur.append(q1)
        else:
            if len(cur) > 1:
                out.append(cur)
            cur = [q0, q1]
        if math.hypot(q1[0] - points[i + 1][0], q1[1] - points[i + 1][1]) > 1e-6:
            out.append(cur)
            cur = []
    if len(cur) > 1:
        out.append(cur)
    return out


def star_points(cx, cy, ro, ri, n=5, rot=-math.pi / 2):
    p = []
    for i in range(2 * n):
        r = ro if i % 2 == 0 else ri
        a = rot + math.pi * i / n
        p.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return p


# ---------------------------------------------------------------- colour

def hex2rgb(h):
    h = h.lstrip("#")
    if len(h) == 3:
        h = "".join(c * 2 for c in h)
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def rgb2hex(c):
    return "#" + "".join(f"{max(0, min(255, int(round(v)))):02x}" for v in c)


def mix(a, b, t):
    ca, cb = hex2rgb(a), hex2rgb(b)
    return rgb2hex(tuple(ca[i] + (cb[i] - ca[i]) * t for i in range(3)))
