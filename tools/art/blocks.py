"""Generates the structure block sprites (4 damage states per kind) and shapes.json."""
import json
import math
import os
import random
import sys

from svgkit import (Doc, el, f, pts, poly_d, area, inside_convex, clip_poly, inset, rect_poly,
                    circle_poly, clip_polyline, mix)

if len(sys.argv) != 2:
    sys.exit(f"usage: {sys.argv[0]} OUT   (OUT stands for assets/: writes OUT/Sprites/Blocks)")
OUT = os.path.join(sys.argv[1], "Sprites", "Blocks")
PPU = 100.0

C8 = math.cos(math.pi / 8)


def octagon(apothem):
    r = apothem / C8
    return [(r * math.cos(math.pi / 8 + k * math.pi / 4), r * math.sin(math.pi / 8 + k * math.pi / 4))
            for k in range(8)]


def chamfer_rect(w, h, c):
    x, y = w / 2, h / 2
    return [(-x + c, -y), (x - c, -y), (x, -y + c), (x, y - c), (x - c, y), (-x + c, y), (-x, y - c), (-x, -y + c)]


# kind, collider, size (world units), slot, style, BLOCKS shape it stands for, world polygon (y up)
KINDS = [
    ("wood", "box", (1.0, 0.22), 0, "plank", "RectMedium", None),
    ("stone", "box", (1.0, 0.22), 1, "slab", "RectMedium", None),
    ("sstone", "box", (0.5, 0.22), 1, "slab", "RectSmall", None),
    ("ice", "box", (1.0, 0.22), 2, "ice", "RectMedium", None),
    ("block", "box", (1.0, 0.44), 3, "plate", "RectFat", None),
    ("sblock", "box", (0.5, 0.22), 3, "plate", "RectSmall", None),
    ("icewood", "box", (2.0, 0.22), 2, "icewood", "RectBig", None),
    ("btriangle", "polygon", (0.88, 0.76), 3, "ironTriangle", "Triangle",
     [(-0.44, -0.38), (0.44, -0.38), (0.0, 0.38)]),
    ("squre", "box", (0.44, 0.44), 2, "ice", "SquareSmall", None),
    ("kice", "box", (0.5, 0.11), 2, "ice", "RectTiny", None),
    ("ktriangl", "polygon", (0.88, 0.88), 0, "woodTriangle", "TriangleHole",
     [(-0.44, -0.44), (0.44, -0.44), (-0.44, 0.44)]),
    ("bice", "box", (1.0, 0.44), 2, "ice", "RectFat", None),
    ("sice", "box", (0.22, 0.22), 2, "ice", "SquareTiny", None),
    ("coco", "box", (0.44, 0.44), 0, "crate", "SquareSmall", None),
    ("piller", "polygon", (0.33, 1.76), 1, "pillar", "RectBig (upright)", chamfer_rect(0.33, 1.76, 0.05)),
    ("blockline", "box", (2.0, 0.22), 3, "girder", "RectBig", None),
    ("box", "box", (0.88, 0.88), 0, "frame", "SquareHole", None),
    ("tipanu", "polygon", (0.30, 0.30), 0, "log", "CircleSmall", octagon(0.15)),
    ("cross", "polygon", (0.66, 0.66), 0, "cross", "cross (hull)",
     [(0.11, -0.33), (0.33, -0.11), (0.33, 0.11), (0.11, 0.33), (-0.11, 0.33), (-0.33, 0.11),
      (-0.33, -0.11), (-0.11, -0.33)]),
    ("troly", "polygon", (1.0, 0.44), 1, "trolley", "RectFat (trapezoid)",
     [(-0.38, -0.22), (0.38, -0.22), (0.5, 0.22), (-0.5, 0.22)]),
    ("wheels", "polygon", (0.44, 0.44), 1, "wheel", "Circle", octagon(0.22)),
    ("trianglebox", "box", (0.88, 0.88), 3, "triframe", "TriangleHole", None),
    ("spiller", "polygon", (0.33, 0.88), 1, "pillar", "RectMedium (upright)", chamfer_rect(0.33, 0.88, 0.05)),
]

# ------------------------------------------------------------------ palettes
MAT = {
    0: dict(name="wood", light="#f0bc78", mid="#d99a55", dark="#b27233", line="#5c3413",
            grain="#9c5f2a", hi="#ffe2ad", sh="#7d4a1e", crack="#4a2810", deep="#6b3c17"),
    1: dict(name="stone", light="#d3d6da", mid="#b3b8be", dark="#8f959c", line="#4a5058",
            grain="#7a8088", hi="#f3f5f7", sh="#6a7078", crack="#363b42", deep="#7d838b"),
    # ice's outline is a deep blue: the block stays 2:1 off snow and a pale sky
    2: dict(name="ice", light="#e6f8ff", mid="#b9e6fb", dark="#8dd0f2", line="#235f96",
            grain="#ffffff", hi="#ffffff", sh="#5aaee0", crack="#ffffff", deep="#7cc4ea"),
    3: dict(name="iron", light="#7f8b98", mid="#626d79", dark="#4a535d", line="#1e2328",
            grain="#3b434c", hi="#a9b4bf", sh="#2c3238", crack="#15191d", deep="#2f363d"),
}


# ------------------------------------------------------------------ shapes

class Shape:
    """Geometry of one sprite in pixels, y down."""

    def __init__(self, W, H, outline=None, circle=None, rx=0.0, sw=1.6, cross_arm=None):
        self.W, self.H = W, H
        self.sw = sw
        self.rx = rx
        self.circle = circle            # (cx, cy, r) if round look
        self.cross_arm = cross_arm      # arm thickness in px for the cross look
        if outline is None and circle is None and cross_arm is None:
            outline = rect_poly(0, 0, W, H)
        self.outline = outline
        self.holes = []
        if circle is not None:
            cx, cy, r = circle
            self.parts = [circle_poly(cx, cy, r - sw, 32)]
        elif cross_arm is not None:
            a = cross_arm / 2
            cx, cy = W / 2, H / 2
            self.parts = [rect_poly(sw, cy - a + sw, W - 2 * sw, 2 * a - 2 * sw),
                          rect_poly(cx - a + sw, sw, 2 * a - 2 * sw, H - 2 * sw)]
        else:
            self.parts = [inset(outline, sw)]

    @property
    def minor(self):
        return min(self.W, self.H)

    def stroke_d(self):
        """Path of the outline inset by half a stroke (so the stroke ends at the viewBox)."""
        h = self.sw / 2
        if self.cross_arm is not None:
            return poly_d(self.cross_points(h))
        return poly_d(inset(self.outline, h))

    def cross_points(self, h):
        a = self.cross_arm / 2
        W, H = self.W, self.H
        cx, cy = W / 2, H / 2
        return [(cx - a + h, h), (cx + a - h, h), (cx + a - h, cy - a + h), (W - h, cy - a + h),
                (W - h, cy + a - h), (cx + a - h, cy + a - h), (cx + a - h, H - h), (cx - a + h, H - h),
                (cx - a + h, cy + a - h), (h, cy + a - h), (h, cy - a + h), (cx - a + h, cy - a + h)]

    def fill_el(self, fill, **kw):
        h = self.sw / 2
        if self.circle is not None:
            cx, cy, r = self.circle
            return el("circle", cx=cx, cy=cy, r=r - h, fill=fill, **kw)
        if self.rx > 0 and self.is_rect():
            return el("rect", x=h, y=h, width=self.W - 2 * h, height=self.H - 2 * h, rx=self.rx, fill=fill, **kw)
        return el("path", d=self.stroke_d(), fill=fill, **kw)

    def is_rect(self):
        return self.outline is not None and len(self.outline) == 4 and self.outline[0] == (0, 0) \
            and self.outline[2] == (self.W, self.H)

    def inside(self, p, margin=0.0):
        if not any(inside_convex(p, part, margin) for part in self.parts):
            return False
        return not any(inside_convex(p, hole, -margin) for hole in self.holes)

    def clip_polyline(self, line):
        out = []
        for part in self.parts:
            out += clip_polyline(line, part)
        return out

    def clip_poly(self, poly):
        res = []
        for part in self.parts:
            c = clip_poly(poly, part)
            if len(c) >= 3:
                res.append(c)
        return res

    def boundary_edges(self):
        """Edges (p0, p1, inward normal) of the texture region, used for crack starts."""
        edges = []
        for part in self.parts:
            s = 1 if area(part) > 0 else -1
            n = len(part)
            for i in range(n):
                a, b = part[i], part[(i + 1) % n]
                ex, ey = b[0] - a[0], b[1] - a[1]
                ln = math.hypot(ex, ey)
                nrm = (-ey / ln * s, ex / ln * s)
                mid = ((a[0] + b[0]) / 2 + nrm[0] * 0.5, (a[1] + b[1]) / 2 + nrm[1] * 0.5)
                # skip edges that are internal to the union (cross)
                if sum(inside_convex((mid[0] - nrm[0] * 1.0, mid[1] - nrm[1] * 1.0), o, 0.0)
                       for o in self.parts if o is not part):
                    continue
                edges.append((a, b, nrm, ln))
        return edges


def make_shape(kind, collider, size, style, wpoly):
    W, H = size[0] * PPU, size[1] * PPU
    sw = max(1.3, min(2.4, min(W, H) * 0.07))
    if style in ("log", "wheel"):
        sw = min(sw, 2.0)
        return Shape(W, H, circle=(W / 2, H / 2, W / 2), sw=sw)
    if style == "cross":
        return Shape(W, H, cross_arm=22.0, sw=sw)
    if collider == "polygon":
        outline = [((x * PPU) + W / 2, H / 2 - y * PPU) for x, y in wpoly]
        return Shape(W, H, outline=outline, sw=sw)
    rx = {"plank": 2.5, "slab": 3.0, "ice": 2.5, "icewood": 2.5, "plate": 2.0, "girder": 1.5,
          "crate": 2.0, "frame": 3.0, "triframe": 2.5}.get(style, 2.0)
    rx = min(rx, min(W, H) * 0.18)
    return Shape(W, H, rx=rx, sw=sw)


# ------------------------------------------------------------------ drawing helpers

def bevel(doc, sh, m, width=None, k=None, hi_op=0.75, sh_op=0.45):
    """Light inner edge on top-facing edges, shade on bottom-facing ones."""
    width = width or max(1.0, sh.sw * 0.9)
    k = k if k is not None else sh.sw + width / 2
    if sh.circle is not None:
        cx, cy, r = sh.circle
        rr = r - k
        a0, a1 = math.radians(200), math.radians(320)
        p0 = (cx + rr * math.cos(a0), cy + rr * math.sin(a0))
        p1 = (cx + rr * math.cos(a1), cy + rr * math.sin(a1))
        doc.add(el("path", d=f"M{f(p0[0])} {f(p0[1])} A{f(rr)} {f(rr)} 0 0 1 {f(p1[0])} {f(p1[1])}",
                   fill="none", stroke=m["hi"], stroke_width=width, stroke_opacity=hi_op, stroke_linecap="round"))
        a0, a1 = math.radians(20), math.radians(160)
        p0 = (cx + rr * math.cos(a0), cy + rr * math.sin(a0))
        p1 = (cx + rr * math.cos(a1), cy + rr * math.sin(a1))
        doc.add(el("path", d=f"M{f(p0[0])} {f(p0[1])} A{f(rr)} {f(rr)} 0 0 1 {f(p1[0])} {f(p1[1])}",
                   fill="none", stroke=m["sh"], stroke_width=width, stroke_opacity=sh_op, stroke_linecap="round"))
        return
    if sh.cross_arm is not None:
        poly = sh.cross_points(0)
    else:
        poly = sh.outline
    s = 1 if area(poly) > 0 else -1
    n = len(poly)
    for i in range(n):
        a, b = poly[i], poly[(i + 1) % n]
        ex, ey = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(ex, ey)
        if ln < 2 * k + 1:
            continue
        ux, uy = ex / ln, ey / ln
        nx, ny = -uy * s, ux * s
        shrink = k + sh.rx * 0.6
        p0 = (a[0] + nx * k + ux * shrink, a[1] + ny * k + uy * shrink)
        p1 = (b[0] + nx * k - ux * shrink, b[1] + ny * k - uy * shrink)
        if ny > 0.25:
            col, op = m["hi"], hi_op * min(1, ny + 0.2)
        elif ny < -0.25:
            col, op = m["sh"], sh_op * min(1, -ny + 0.2)
        elif nx > 0:
            col, op = m["hi"], hi_op * 0.45
        else:
            col, op = m["sh"], sh_op * 0.55
        doc.add(el("line", x1=p0[0], y1=p0[1], x2=p1[0], y2=p1[1], stroke=col, stroke_width=width,
                   stroke_opacity=op, stroke_linecap="round"))


def outline(doc, sh, m, op=1.0):
    h = sh.sw / 2
    common = dict(fill="none", stroke=m["line"], stroke_width=sh.sw, stroke_linejoin="round",
                  stroke_opacity=op if op != 1 else None)
    if sh.circle is not None:
        cx, cy, r = sh.circle
        doc.add(el("circle", cx=cx, cy=cy, r=r - h, **common))
    elif sh.rx > 0 and sh.is_rect():
        doc.add(el("rect", x=h, y=h, width=sh.W - 2 * h, height=sh.H - 2 * h, rx=sh.rx, **common))
    else:
        # mitred so that sharp collider corners stay sharp
        common["stroke_linejoin"] = "miter"
        doc.add(el("path", d=sh.stroke_d(), **common))


def base_fill(doc, sh, m, opacity=None):
    g = doc.lin([(0, m["light"]), (0.55, m["mid"]), (1, m["dark"])], 0, 0, 0, sh.H)
    doc.add(sh.fill_el(g, fill_opacity=opacity))


def polyline_d(p):
    return "M" + " L".join(f"{f(x)} {f(y)}" for x, y in p)


def smooth_d(p):
    """Catmull-Rom through the points as cubic Beziers."""
    if len(p) < 3:
        return polyline_d(p)
    d = f"M{f(p[0][0])} {f(p[0][1])}"
    for i in range(len(p) - 1):
        p0 = p[i - 1] if i > 0 else p[i]
        p1, p2 = p[i], p[i + 1]
        p3 = p[i + 2] if i + 2 < len(p) else p2
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f" C{f(c1[0])} {f(c1[1])} {f(c2[0])} {f(c2[1])} {f(p2[0])} {f(p2[1])}"
    return d


def rivet(doc, x, y, r, m=MAT[3]):
    doc.add(el("circle", cx=x + r * 0.25, cy=y + r * 0.35, r=r, fill="#15191d", fill_opacity=0.45))
    g = doc.rad([(0, "#d7dee6"), (0.45, "#97a2ae"), (1, "#4b545e")], x - r * 0.35, y - r * 0.4, r * 1.5)
    doc.add(el("circle", cx=x, cy=y, r=r, fill=g))
    doc.add(el("circle", cx=x, cy=y, r=r, fill="none", stroke="#20262c", stroke_width=max(0.5, r * 0.28)))


def nail(doc, x, y, r):
    doc.add(el("circle", cx=x, cy=y, r=r, fill="#5e646b"))
    doc.add(el("circle", cx=x - r * 0.3, cy=y - r * 0.3, r=r * 0.45, fill="#c9ced4"))


def grain_lines(doc, sh, rnd, m, region, along="x", n=4, op=0.5, width=0.8, wobble=1.2):
    """Wavy wood grain lines inside a rectangle region (x, y, w, h), clipped to the shape."""
    x, y, w, h = region
    for i in range(n):
        t = (i + 0.5 + rnd.uniform(-0.25, 0.25)) / n
        if along == "x":
            y0 = y + h * t
            L = w * rnd.uniform(0.45, 1.0)
            xs = x + rnd.uniform(0, w - L)
            steps = max(3, int(L / 8))
            ph = rnd.uniform(0, 6.28)
            line = [(xs + L * j / steps, y0 + wobble * math.sin(ph + j * 1.3)) for j in range(steps + 1)]
        else:
            x0 = x + w * t
            L = h * rnd.uniform(0.45, 1.0)
            ys = y + rnd.uniform(0, h - L)
            steps = max(3, int(L / 8))
            ph = rnd.uniform(0, 6.28)
            line = [(x0 + wobble * math.sin(ph + j * 1.3), ys + L * j / steps) for j in range(steps + 1)]
        for seg in sh.clip_polyline(line):
            doc.add(el("path", d=smooth_d(seg), fill="none", stroke=m["grain"], stroke_width=width,
                       stroke_opacity=op, stroke_linecap="round"))


def knot(doc, sh, x, y, rx, ry, m):
    if not sh.inside((x, y), max(rx, ry) + 1):
        return
    doc.add(el("ellipse", cx=x, cy=y, rx=rx, ry=ry, fill=m["grain"], fill_opacity=0.55))
    doc.add(el("ellipse", cx=x, cy=y, rx=rx * 1.9, ry=ry * 1.7, fill="none", stroke=m["grain"],
               stroke_width=0.7, stroke_opacity=0.45))
    doc.add(el("ellipse", cx=x - rx * 0.2, cy=y - ry * 0.3, rx=rx * 0.4, ry=ry * 0.35, fill=m["hi"],
               fill_opacity=0.35))


def speckles(doc, sh, rnd, m, density=0.012, light=True):
    n = int(sh.W * sh.H * density)
    for _ in range(n):
        for _try in range(6):
            p = (rnd.uniform(0, sh.W), rnd.uniform(0, sh.H))
            r = rnd.uniform(0.45, 1.15) * (1 + sh.minor / 150)
            if sh.inside(p, r + 0.6):
                break
        else:
            continue
        dark = rnd.random() < 0.62 or not light
        doc.add(el("circle", cx=p[0], cy=p[1], r=r, fill=m["grain"] if dark else m["hi"],
                   fill_opacity=rnd.uniform(0.35, 0.7) if dark else rnd.uniform(0.5, 0.85)))


def facets(doc, sh, rnd, m, n=3, light_op=0.18, dark_op=0.10):
    """Low-poly chiselled facets: a few random convex pieces of lighter/darker tone."""
    for i in range(n):
        cx, cy = rnd.uniform(0, sh.W), rnd.uniform(0, sh.H)
        r = sh.minor * rnd.uniform(0.6, 1.1) + min(sh.W, sh.H * 3) * 0.15
        k = rnd.randint(4, 6)
        a0 = rnd.uniform(0, 6.28)
        poly = [(cx + r * rnd.uniform(0.6, 1.0) * math.cos(a0 + 6.283 * j / k),
                 cy + r * rnd.uniform(0.4, 0.8) * math.sin(a0 + 6.283 * j / k)) for j in range(k)]
        if area(poly) < 0:
            poly.reverse()
        for piece in sh.clip_poly(poly):
            light = i % 2 == 0
            doc.add(el("polygon", points=pts(piece), fill=m["hi"] if light else m["grain"],
                       fill_opacity=light_op if light else dark_op))


# ------------------------------------------------------------------ damage

def tapered(pl, w0, w1=0.15):
    """Polygon of a polyline that tapers from width w0 to w1."""
    n = len(pl)
    L, Ls = [0.0], 0.0
    for i in range(1, n):
        Ls += math.hypot(pl[i][0] - pl[i - 1][0], pl[i][1] - pl[i - 1][1])
        L.append(Ls)
    left, right = [], []
    for i in range(n):
        a = pl[max(0, i - 1)]
        b = pl[min(n - 1, i + 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(dx, dy) or 1
        nx, ny = -dy / ln, dx / ln
        t = L[i] / Ls if Ls else 0
        w = (w0 + (w1 - w0) * t) / 2
        left.append((pl[i][0] + nx * w, pl[i][1] + ny * w))
        right.append((pl[i][0] - nx * w, pl[i][1] - ny * w))
    return left + right[::-1]


class Crack:
    def __init__(self, points, width, branches):
        self.points = points
        self.width = width
        self.branches = branches   # list of Crack


def grow_crack(sh, rnd, start, direction, steps, step_len, jitter, width, depth=0, bias=None):
    pts_ = [start]
    ang = math.atan2(direction[1], direction[0])
    branches = []
    p = start
    for i in range(steps):
        ang += rnd.uniform(-jitter, jitter)
        if bias is not None:  # pull the direction toward the bias axis angle (wood grain)
            ax = bias
            # choose the nearer of ax and ax+pi
            da = (ax - ang + math.pi) % (2 * math.pi) - math.pi
            db = (ax + math.pi - ang + math.pi) % (2 * math.pi) - math.pi
            d = da if abs(da) < abs(db) else db
            ang += d * 0.45
        L = step_len * rnd.uniform(0.7, 1.25)
        q = (p[0] + L * math.cos(ang), p[1] + L * math.sin(ang))
        if not sh.inside(q, width * 0.6 + 0.4):
            # shorten to stay inside
            ok = False
            for s in (0.6, 0.35):
                q2 = (p[0] + L * s * math.cos(ang), p[1] + L * s * math.sin(ang))
                if sh.inside(q2, width * 0.6 + 0.4):
                    pts_.append(q2)
                    ok = True
                    break
            break
        pts_.append(q)
        p = q
        if depth == 0 and i >= 1 and rnd.random() < 0.4:
            side = rnd.choice((-1, 1))
            bd = (math.cos(ang + side * rnd.uniform(0.5, 1.1)), math.sin(ang + side * rnd.uniform(0.5, 1.1)))
            b = grow_crack(sh, rnd, q, bd, max(1, steps // 2 - 1), step_len * 0.7, jitter, width * 0.6,
                           depth + 1, bias)
            if len(b.points) > 1:
                branches.append((i + 1, b))
    return Crack(pts_, width, branches)


def pick_edge_point(sh, rnd, prefer=None):
    edges = sh.boundary_edges()
    if prefer == "short":
        edges = sorted(edges, key=lambda e: e[3])[:2] if len(edges) == 4 else edges
    elif prefer == "long":
        edges = sorted(edges, key=lambda e: -e[3])[:2] if len(edges) == 4 else edges
    tot = sum(e[3] for e in edges)
    r = rnd.uniform(0, tot)
    for a, b, nrm, ln in edges:
        if r <= ln:
            t = rnd.uniform(0.15, 0.85)
            p = (a[0] + (b[0] - a[0]) * t + nrm[0] * 0.3, a[1] + (b[1] - a[1]) * t + nrm[1] * 0.3)
            return p, nrm
        r -= ln
    a, b, nrm, ln = edges[-1]
    return ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2), nrm


def make_cracks(sh, rnd, mat, count):
    cracks = []
    grain_axis = 0.0 if sh.W >= sh.H else math.pi / 2
    base_w = max(1.1, min(2.8, sh.minor * 0.075))
    step = max(4.5, min(16.0, sh.minor * 0.32))
    for i in range(count):
        for _try in range(12):
            if mat == 0 and i % 2 == 0 and sh.circle is None and sh.cross_arm is None:
                start, nrm = pick_edge_point(sh, rnd, "short" if sh.W / sh.H > 2.5 or sh.H / sh.W > 2.5 else None)
                bias = grain_axis if (sh.W / sh.H > 1.8 or sh.H / sh.W > 1.8) else None
            else:
                start, nrm = pick_edge_point(sh, rnd)
                bias = grain_axis if mat == 0 and (sh.W / sh.H > 1.8 or sh.H / sh.W > 1.8) else None
            if sh.inside(start, 0.2):
                break
        a = math.atan2(nrm[1], nrm[0]) + rnd.uniform(-0.7, 0.7)
        steps = rnd.randint(3, 5) + (1 if max(sh.W, sh.H) > 90 else 0)
        c = grow_crack(sh, rnd, start, (math.cos(a), math.sin(a)), steps, step, 0.55, base_w * rnd.uniform(0.8, 1.1),
                       bias=bias)
        if len(c.points) > 1:
            cracks.append(c)
    return cracks


def draw_crack(doc, c, mat, frac=1.0):
    pl = c.points
    n = max(2, int(round(1 + (len(pl) - 1) * frac)))
    pl = pl[:n]
    if len(pl) < 2:
        return
    m = MAT[mat]
    if mat == 2:
        # ice: a soft blue shadow line and a bright white fracture
        doc.add(el("path", d=polyline_d([(x + 0.7, y + 0.7) for x, y in pl]), fill="none", stroke="#2f86c0",
                   stroke_width=c.width * 0.6, stroke_opacity=0.45, stroke_linecap="round", stroke_linejoin="round"))
        doc.add(el("polygon", points=pts(tapered(pl, c.width * 1.35, 0.2)), fill="#ffffff", fill_opacity=0.95))
    elif mat == 3:
        doc.add(el("polygon", points=pts(tapered([(x + 0.6, y + 0.8) for x, y in pl], c.width * 1.1, 0.2)),
                   fill="#b8c2cc", fill_opacity=0.55))
        doc.add(el("polygon", points=pts(tapered(pl, c.width * 1.1, 0.2)), fill=m["crack"]))
    else:
        doc.add(el("polygon", points=pts(tapered([(x + 0.5, y + 0.75) for x, y in pl], c.width, 0.2)),
                   fill=m["hi"], fill_opacity=0.55))
        doc.add(el("polygon", points=pts(tapered(pl, c.width, 0.15)), fill=m["crack"], fill_opacity=0.92))
    for at, b in c.branches:
        if at < n:
            draw_crack(doc, b, mat, frac=1.0 if frac >= 1 else 0.6)


def chips(doc, sh, rnd, mat, count):
    """Knocked-off corners drawn as recessed facets inside the outline."""
    m = MAT[mat]
    corners = []
    for part in sh.parts:
        for i, p in enumerate(part):
            corners.append((part, i))
    rnd.shuffle(corners)
    done = 0
    for part, i in corners:
        if done >= count:
            break
        n = len(part)
        p = part[i]
        a, b = part[i - 1], part[(i + 1) % n]
        if sh.circle is not None:
            continue
        if not sh.inside((p[0] + (a[0] - p[0]) * 0.02 + (b[0] - p[0]) * 0.02,
                          p[1] + (a[1] - p[1]) * 0.02 + (b[1] - p[1]) * 0.02), -0.5):
            continue
        s = sh.minor * rnd.uniform(0.22, 0.38)

        def toward(q, d):
            L = math.hypot(q[0] - p[0], q[1] - p[1])
            d = min(d, L * 0.4)
            return (p[0] + (q[0] - p[0]) / L * d, p[1] + (q[1] - p[1]) / L * d)
        pa = toward(a, s * rnd.uniform(0.8, 1.3))
        pb = toward(b, s * rnd.uniform(0.8, 1.3))
        mid = ((pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2)
        inner = (mid[0] + (mid[0] - p[0]) * rnd.uniform(0.05, 0.3), mid[1] + (mid[1] - p[1]) * rnd.uniform(0.05, 0.3))
        # extend the chip over the outline so the corner reads as broken off
        ext = sh.sw * 1.0
        po = (p[0] + (p[0] - mid[0]) / max(1e-6, math.hypot(p[0] - mid[0], p[1] - mid[1])) * 0,
              p[1])
        poly = [p, pa, inner, pb]
        col = {0: "#8a5424", 1: "#7c838b", 2: "#e8f8ff", 3: "#2a3036"}[mat]
        op = {0: 0.9, 1: 0.9, 2: 0.7, 3: 0.9}[mat]
        doc.add(el("polygon", points=pts(poly), fill=col, fill_opacity=op))
        doc.add(el("polyline", points=pts([pa, inner, pb]), fill="none", stroke=m["crack"] if mat != 2 else "#3d94cc",
                   stroke_width=max(0.7, sh.sw * 0.55), stroke_linejoin="round", stroke_linecap="round",
                   stroke_opacity=0.85))
        done += 1


def ice_star(doc, sh, rnd, p, r, width):
    rays = rnd.randint(5, 7)
    a0 = rnd.uniform(0, 6.28)
    ends = []
    for i in range(rays):
        a = a0 + 6.283 * i / rays + rnd.uniform(-0.25, 0.25)
        L = r * rnd.uniform(0.6, 1.1)
        q = (p[0] + L * math.cos(a), p[1] + L * math.sin(a))
        for seg in sh.clip_polyline([p, q]):
            doc.add(el("polygon", points=pts(tapered(seg, width, 0.2)), fill="#ffffff", fill_opacity=0.9))
        ends.append((p[0] + L * 0.5 * math.cos(a), p[1] + L * 0.5 * math.sin(a)))
    ring = ends + [ends[0]]
    for seg in sh.clip_polyline(ring):
        doc.add(el("path", d=polyline_d(seg), fill="none", stroke="#ffffff", stroke_width=width * 0.45,
                   stroke_opacity=0.75, stroke_linejoin="round"))
    doc.add(el("circle", cx=p[0], cy=p[1], r=width * 0.9, fill="#ffffff", fill_opacity=0.9))


def dent(doc, sh, rnd, p, r):
    if not sh.inside(p, r + 1):
        return
    rx, ry = r, r * rnd.uniform(0.55, 0.85)
    rot = rnd.uniform(-30, 30)
    tr = f"rotate({f(rot)} {f(p[0])} {f(p[1])})"
    doc.add(el("ellipse", cx=p[0], cy=p[1], rx=rx, ry=ry, fill="#20252a", fill_opacity=0.6, transform=tr))
    doc.add(el("ellipse", cx=p[0] + rx * 0.16, cy=p[1] + ry * 0.2, rx=rx * 0.84, ry=ry * 0.8, fill="#5d6874",
               transform=tr))
    a0, a1 = math.radians(-10), math.radians(100)
    q0 = (p[0] + rx * 0.16 + rx * 0.84 * math.cos(a0), p[1] + ry * 0.2 + ry * 0.8 * math.sin(a0))
    q1 = (p[0] + rx * 0.16 + rx * 0.84 * math.cos(a1), p[1] + ry * 0.2 + ry * 0.8 * math.sin(a1))
    doc.add(el("path", d=f"M{f(q0[0])} {f(q0[1])} A{f(rx * 0.84)} {f(ry * 0.8)} 0 0 1 {f(q1[0])} {f(q1[1])}",
               fill="none", stroke="#b3bdc7", stroke_width=0.8, stroke_opacity=0.75, stroke_linecap="round",
               transform=tr))


def scratch(doc, sh, rnd):
    for _ in range(8):
        p = (rnd.uniform(0, sh.W), rnd.uniform(0, sh.H))
        if sh.inside(p, 2):
            break
    else:
        return
    a = rnd.uniform(-0.6, 0.6) + (0 if sh.W >= sh.H else math.pi / 2)
    L = sh.minor * rnd.uniform(0.35, 0.7)
    q = (p[0] + L * math.cos(a), p[1] + L * math.sin(a))
    for seg in sh.clip_polyline([p, q]):
        doc.add(el("line", x1=seg[0][0], y1=seg[0][1], x2=seg[-1][0], y2=seg[-1][1], stroke="#c7d0d8",
                   stroke_width=0.7, stroke_opacity=0.75, stroke_linecap="round"))
        doc.add(el("line", x1=seg[0][0] + 0.5, y1=seg[0][1] + 0.6, x2=seg[-1][0] + 0.5, y2=seg[-1][1] + 0.6,
                   stroke="#1d2227", stroke_width=0.6, stroke_opacity=0.6, stroke_linecap="round"))


def rust(doc, sh, rnd, count):
    for _ in range(count):
        for _t in range(8):
            p = (rnd.uniform(0, sh.W), rnd.uniform(0, sh.H))
            r = sh.minor * rnd.uniform(0.1, 0.2)
            if sh.inside(p, r * 0.8):
                break
        else:
            continue
        for j in range(3):
            q = (p[0] + rnd.uniform(-r, r) * 0.6, p[1] + rnd.uniform(-r, r) * 0.6)
            rr = r * rnd.uniform(0.4, 0.8)
            if sh.inside(q, rr):
                doc.add(el("ellipse", cx=q[0], cy=q[1], rx=rr, ry=rr * rnd.uniform(0.6, 1.0), fill="#a4572a",
                           fill_opacity=0.5))
                doc.add(el("circle", cx=q[0] - rr * 0.2, cy=q[1] - rr * 0.1, r=rr * 0.35, fill="#d1804a",
                           fill_opacity=0.45))


def splinters(doc, sh, rnd, count, m):
    edges = sh.boundary_edges()
    for _ in range(count):
        a, b, nrm, ln = rnd.choice(edges)
        t = rnd.uniform(0.12, 0.88)
        p = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
        ux, uy = (b[0] - a[0]) / ln, (b[1] - a[1]) / ln
        wdt = sh.minor * rnd.uniform(0.18, 0.3)
        dep = sh.minor * rnd.uniform(0.2, 0.35)
        p0 = (p[0] - ux * wdt / 2 - nrm[0] * sh.sw, p[1] - uy * wdt / 2 - nrm[1] * sh.sw)
        p1 = (p[0] + ux * wdt / 2 - nrm[0] * sh.sw, p[1] + uy * wdt / 2 - nrm[1] * sh.sw)
        tip = (p[0] + nrm[0] * dep + ux * rnd.uniform(-wdt, wdt) * 0.4, p[1] + nrm[1] * dep + uy * rnd.uniform(-wdt, wdt) * 0.4)
        mid = (p[0] + nrm[0] * dep * 0.45 + ux * wdt * 0.2, p[1] + nrm[1] * dep * 0.45 + uy * wdt * 0.2)
        doc.add(el("polygon", points=pts([p0, mid, tip, p1]), fill=m["deep"], fill_opacity=0.95))
        doc.add(el("polyline", points=pts([p0, mid, tip, p1]), fill="none", stroke=m["crack"], stroke_width=0.7,
                   stroke_linejoin="round"))


def damage(doc, sh, kind, mat, level, seed):
    if level == 0:
        return
    rnd = random.Random(seed)
    per = max(sh.W, sh.H) + min(sh.W, sh.H)
    n3 = max(4, min(9, int(round(2.5 + per / 55))))
    counts = {1: 1, 2: max(2, n3 // 2), 3: n3}
    if mat == 3:
        # iron dents and scratches, then a torn seam and rust
        drnd = random.Random(seed + 7)
        spots = []
        for _ in range(12):
            spots.append(((drnd.uniform(0, sh.W), drnd.uniform(0, sh.H)), sh.minor * drnd.uniform(0.12, 0.22)))
        nd = {1: 1, 2: 2 + n3 // 3, 3: 3 + n3 // 2}[level]
        ns = {1: 2, 2: 3 + n3 // 3, 3: 5 + n3 // 2}[level]
        srnd = random.Random(seed + 9)
        for i in range(ns):
            scratch(doc, sh, srnd)
        placed = 0
        for p, r in spots:
            if placed >= nd:
                break
            if sh.inside(p, r + 1):
                dent(doc, sh, drnd, p, r)
                placed += 1
        if level >= 2:
            cr = make_cracks(sh, random.Random(seed + 3), mat, 1 if level == 2 else max(2, n3 // 2))
            for c in cr:
                draw_crack(doc, c, mat, 0.7 if level == 2 else 1.0)
        if level == 3:
            rust(doc, sh, random.Random(seed + 11), 2 + n3 // 3)
            chips(doc, sh, random.Random(seed + 5), mat, 1)
        return
    cracks = make_cracks(sh, rnd, mat, counts[3])
    if level >= 3:
        if mat == 0:
            splinters(doc, sh, random.Random(seed + 5), 1 + n3 // 3, MAT[0])
        chips(doc, sh, random.Random(seed + 5), mat, 1 if mat == 0 else 2)
    elif level == 2 and mat == 1:
        chips(doc, sh, random.Random(seed + 5), mat, 1)
    if mat == 2 and level >= 2:
        srnd = random.Random(seed + 13)
        for k in range(1 if level == 2 else 2):
            for _t in range(20):
                p = (srnd.uniform(0, sh.W), srnd.uniform(0, sh.H))
                if sh.inside(p, sh.minor * 0.2):
                    break
            ice_star(doc, sh, srnd, p, sh.minor * (0.34 if level == 2 else 0.42), max(0.9, sh.minor * 0.05))
    for i, c in enumerate(cracks[:counts[level]]):
        frac = 0.8 if level == 1 else (0.8 if level == 2 and i >= counts[1] else 1.0)
        draw_crack(doc, c, mat, frac)


# ------------------------------------------------------------------ per-style painters

def paint_plank(doc, sh, rnd, m):
    base_fill(doc, sh, m)
    grain_lines(doc, sh, rnd, m, (0, 0, sh.W, sh.H), "x" if sh.W >= sh.H else "y",
                n=max(3, int(sh.minor / 5)), op=0.55, width=0.8)
    if max(sh.W, sh.H) >= 60:
        x = sh.W * rnd.uniform(0.25, 0.75)
        knot(doc, sh, x, sh.H * rnd.uniform(0.4, 0.6), sh.minor * 0.11, sh.minor * 0.07, m)
    # board ends
    for x in (sh.sw + 3.5, sh.W - sh.sw - 3.5):
        nail(doc, x, sh.H / 2, max(0.9, sh.minor * 0.06))
    bevel(doc, sh, m)


def paint_crate(doc, sh, rnd, m):
    W, H = sh.W, sh.H
    base_fill(doc, sh, m)
    b = W * 0.17
    # inner slats (slightly darker)
    inner = (b, b, W - 2 * b, H - 2 * b)
    doc.add(el("rect", x=inner[0], y=inner[1], width=inner[2], height=inner[3], fill=m["dark"], fill_opacity=0.55))
    for i in range(1, 3):
        y = b + inner[3] * i / 3
        doc.add(el("line", x1=b, y1=y, x2=W - b, y2=y, stroke=m["line"], stroke_width=0.7, stroke_opacity=0.6))
    grain_lines(doc, sh, rnd, m, inner, "x", n=3, op=0.45, width=0.6)
    # diagonal brace
    t = b * 0.5
    brace = [(b, H - b - t), (b + t, H - b), (W - b, b + t), (W - b - t, b)]
    doc.add(el("polygon", points=pts([(x + 0.8, y + 1.0) for x, y in brace]), fill=m["sh"], fill_opacity=0.5))
    doc.add(el("polygon", points=pts(brace), fill=m["mid"]))
    doc.add(el("polygon", points=pts(brace), fill="none", stroke=m["line"], stroke_width=0.7, stroke_opacity=0.7))
    # frame boards
    for (x, y, w, h) in ((0, 0, W, b), (0, H - b, W, b)):
        doc.add(el("rect", x=x + sh.sw / 2, y=y + (sh.sw / 2 if y == 0 else 0), width=w - sh.sw,
                   height=h - sh.sw / 2, fill=m["light"], fill_opacity=0.55))
    for y in (b, H - b):
        doc.add(el("line", x1=sh.sw, y1=y, x2=W - sh.sw, y2=y, stroke=m["line"], stroke_width=0.8))
    for x in (b, W - b):
        doc.add(el("line", x1=x, y1=b, x2=x, y2=H - b, stroke=m["line"], stroke_width=0.8))
    for x, y in ((b / 2 + 0.3, b / 2 + 0.3), (W - b / 2 - 0.3, b / 2 + 0.3), (b / 2 + 0.3, H - b / 2 - 0.3),
                 (W - b / 2 - 0.3, H - b / 2 - 0.3)):
        nail(doc, x, y, 1.0)
    bevel(doc, sh, m)


def recess(doc, poly, m, depth_col, light_edge, dark_edge, sw):
    """A hole look: dark back surface with an inner shadow at its top/left edges."""
    doc.add(el("polygon", points=pts(poly), fill=depth_col))
    g = None
    s = 1 if area(poly) > 0 else -1
    n = len(poly)
    for i in range(n):
        a, b = poly[i], poly[(i + 1) % n]
        ex, ey = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(ex, ey)
        nx, ny = -ey / ln * s, ex / ln * s
        # edges whose inside faces down/right are the top/left lips: they cast shadow
        if ny > 0.2 or nx > 0.2:
            sh_poly = [a, b, (b[0] + nx * sw * 2.2, b[1] + ny * sw * 2.2), (a[0] + nx * sw * 2.2, a[1] + ny * sw * 2.2)]
            clipped = clip_poly(sh_poly, poly)
            if len(clipped) >= 3:
                doc.add(el("polygon", points=pts(clipped), fill="#000000", fill_opacity=0.28))
    doc.add(el("polygon", points=pts(poly), fill="none", stroke=dark_edge, stroke_width=sw, stroke_linejoin="round"))
    # light lip on bottom/right edges of the hole (the frame's inner face catching light)
    for i in range(n):
        a, b = poly[i], poly[(i + 1) % n]
        ex, ey = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(ex, ey)
        nx, ny = -ey / ln * s, ex / ln * s
        if ny < -0.2:
            k = sw * 1.1
            doc.add(el("line", x1=a[0] - nx * k, y1=a[1] - ny * k, x2=b[0] - nx * k, y2=b[1] - ny * k,
                       stroke=light_edge, stroke_width=sw * 0.7, stroke_opacity=0.7, stroke_linecap="round"))


def paint_frame(doc, sh, rnd, m):
    W, H = sh.W, sh.H
    base_fill(doc, sh, m)
    b = W * 0.2
    grain_lines(doc, sh, rnd, m, (0, 0, W, b), "x", n=3, op=0.5)
    grain_lines(doc, sh, rnd, m, (0, H - b, W, b), "x", n=3, op=0.5)
    grain_lines(doc, sh, rnd, m, (0, b, b, H - 2 * b), "y", n=3, op=0.5)
    grain_lines(doc, sh, rnd, m, (W - b, b, b, H - 2 * b), "y", n=3, op=0.5)
    hole = rect_poly(b, b, W - 2 * b, H - 2 * b)
    sh.holes = [hole]
    recess(doc, hole, m, "#5a3416", m["hi"], m["line"], 1.4)
    # back boards inside the hole
    for i in range(1, 4):
        x = b + (W - 2 * b) * i / 4
        doc.add(el("line", x1=x, y1=b + 1.5, x2=x, y2=H - b - 1.5, stroke="#3b210d", stroke_width=0.9,
                   stroke_opacity=0.8))
    # board joints
    for y in (b, H - b):
        doc.add(el("line", x1=sh.sw, y1=y, x2=b, y2=y, stroke=m["line"], stroke_width=0.9))
        doc.add(el("line", x1=W - b, y1=y, x2=W - sh.sw, y2=y, stroke=m["line"], stroke_width=0.9))
    for x, y in ((b * 0.5, b * 0.5), (W - b * 0.5, b * 0.5), (b * 0.5, H - b * 0.5), (W - b * 0.5, H - b * 0.5),
                 (b * 0.5, b * 1.5), (W - b * 0.5, b * 1.5), (b * 0.5, H - b * 1.5), (W - b * 0.5, H - b * 1.5)):
        nail(doc, x, y, 1.3)
    bevel(doc, sh, m)


def paint_wood_triangle(doc, sh, rnd, m):
    base_fill(doc, sh, m)
    grain_lines(doc, sh, rnd, m, (0, 0, sh.W, sh.H), "x", n=9, op=0.45)
    hole = inset(sh.outline, sh.W * 0.19)
    sh.holes = [hole]
    recess(doc, hole, m, "#5a3416", m["hi"], m["line"], 1.4)
    # mitre joints from the outer corners to the hole corners
    for i in range(3):
        doc.add(el("line", x1=sh.parts[0][i][0], y1=sh.parts[0][i][1], x2=hole[i][0], y2=hole[i][1],
                   stroke=m["line"], stroke_width=0.9, stroke_opacity=0.8))
    c = [((sh.parts[0][i][0] * 0.45 + hole[i][0] * 0.55), (sh.parts[0][i][1] * 0.45 + hole[i][1] * 0.55))
         for i in range(3)]
    for x, y in c:
        nail(doc, x, y, 1.3)
    bevel(doc, sh, m)


def paint_cross(doc, sh, rnd, m):
    W, H = sh.W, sh.H
    a = sh.cross_arm / 2
    cx, cy = W / 2, H / 2
    base_fill(doc, sh, m)
    grain_lines(doc, sh, rnd, m, (0, cy - a, W, 2 * a), "x", n=4, op=0.5)
    # shadow of the upright board on the cross bar
    for x in (cx - a, cx + a):
        doc.add(el("rect", x=x - 0.2 if x > cx else x - 1.8, y=cy - a + sh.sw, width=2.0,
                   height=2 * a - 2 * sh.sw, fill=m["sh"], fill_opacity=0.5))
    # upright board on top
    doc.add(el("rect", x=cx - a + sh.sw * 0.5, y=sh.sw * 0.5, width=2 * a - sh.sw, height=H - sh.sw,
               fill=doc.lin([(0, m["light"]), (1, m["mid"])], cx - a, 0, cx + a, 0)))
    grain_lines(doc, sh, rnd, m, (cx - a + 2, 0, 2 * a - 4, H), "y", n=4, op=0.5)
    for x in (cx - a, cx + a):
        doc.add(el("line", x1=x, y1=cy - a, x2=x, y2=cy + a, stroke=m["line"], stroke_width=1.0))
    nail(doc, cx, cy, 1.6)
    for p in ((cx, sh.sw + 4), (cx, H - sh.sw - 4), (sh.sw + 4, cy), (W - sh.sw - 4, cy)):
        nail(doc, p[0], p[1], 1.1)
    bevel(doc, sh, m)


def paint_log(doc, sh, rnd, m):
    cx, cy, r = sh.circle
    # bark ring, then the cut face with growth rings
    doc.add(sh.fill_el("#7a4a22"))
    face_r = r - sh.sw - 2.6
    g = doc.rad([(0, "#f6cf92"), (0.7, "#e3aa63"), (1, "#c98a45")], cx - face_r * 0.25, cy - face_r * 0.3, face_r * 1.3)
    doc.add(el("circle", cx=cx, cy=cy, r=face_r, fill=g))
    for k, rr in enumerate((0.78, 0.56, 0.34)):
        doc.add(el("circle", cx=cx + 0.3 * k, cy=cy + 0.2 * k, r=face_r * rr, fill="none", stroke=m["grain"],
                   stroke_width=0.7, stroke_opacity=0.55))
    doc.add(el("circle", cx=cx + 0.8, cy=cy + 0.5, r=1.1, fill=m["grain"], fill_opacity=0.8))
    # bark notches
    for i in range(10):
        ang = 2 * math.pi * i / 10 + rnd.uniform(-0.1, 0.1)
        r0, r1 = face_r + 0.4, r - sh.sw - 0.3
        doc.add(el("line", x1=cx + r0 * math.cos(ang), y1=cy + r0 * math.sin(ang), x2=cx + r1 * math.cos(ang),
                   y2=cy + r1 * math.sin(ang), stroke="#4a2a10", stroke_width=0.6, stroke_opacity=0.8))
    doc.add(el("circle", cx=cx, cy=cy, r=face_r, fill="none", stroke="#5c3413", stroke_width=0.8))
    bevel(doc, sh, m, width=0.9, k=sh.sw + 1.1)
    sh.parts = [circle_poly(cx, cy, face_r - 0.5, 24)]


def paint_slab(doc, sh, rnd, m):
    base_fill(doc, sh, m)
    facets(doc, sh, rnd, m, n=3 + int(max(sh.W, sh.H) / 60))
    speckles(doc, sh, rnd, m, density=0.014)
    bevel(doc, sh, m, hi_op=0.9)


def paint_pillar(doc, sh, rnd, m):
    W, H = sh.W, sh.H
    base_fill(doc, sh, m)
    g = doc.lin([(0, m["hi"], 0.35), (0.35, m["hi"], 0.0), (0.7, m["grain"], 0.0), (1, m["grain"], 0.35)], 0, 0, W, 0)
    doc.add(sh.fill_el(g))
    cap = min(14.0, H * 0.09)
    # capital and base bands
    for y0, y1 in ((sh.sw, cap), (H - cap, H - sh.sw)):
        band = [(x, y) for x, y in clip_poly(rect_poly(0, y0, W, y1 - y0), sh.parts[0])]
        doc.add(el("polygon", points=pts(band), fill=m["light"], fill_opacity=0.6))
    for y in (cap, H - cap):
        doc.add(el("line", x1=sh.sw, y1=y, x2=W - sh.sw, y2=y, stroke=m["line"], stroke_width=0.9))
        doc.add(el("line", x1=sh.sw, y1=y + (1.1 if y == cap else -1.1), x2=W - sh.sw,
                   y2=y + (1.1 if y == cap else -1.1), stroke=m["hi"], stroke_width=0.7, stroke_opacity=0.6))
    # fluting
    for i in range(1, 4):
        x = W * i / 4
        doc.add(el("line", x1=x, y1=cap + 3, x2=x, y2=H - cap - 3, stroke=m["grain"], stroke_width=1.2,
                   stroke_opacity=0.55, stroke_linecap="round"))
        doc.add(el("line", x1=x + 1.1, y1=cap + 3, x2=x + 1.1, y2=H - cap - 3, stroke=m["hi"], stroke_width=0.7,
                   stroke_opacity=0.6, stroke_linecap="round"))
    speckles(doc, sh, rnd, m, density=0.01)
    bevel(doc, sh, m, hi_op=0.9)


def paint_trolley(doc, sh, rnd, m):
    W, H = sh.W, sh.H
    base_fill(doc, sh, m)
    facets(doc, sh, rnd, m, n=3)
    rim = H * 0.2
    band = clip_poly(rect_poly(0, 0, W, rim), sh.parts[0])
    doc.add(el("polygon", points=pts(band), fill=m["light"], fill_opacity=0.65))
    doc.add(el("line", x1=sh.sw + 1, y1=rim, x2=W - sh.sw - 1, y2=rim, stroke=m["line"], stroke_width=1.0))
    # carved planks between the wheels
    for i in range(1, 6):
        x = W * i / 6
        doc.add(el("line", x1=x, y1=rim + 2, x2=x, y2=H - 4, stroke=m["grain"], stroke_width=0.9,
                   stroke_opacity=0.5))
    speckles(doc, sh, rnd, m, density=0.01)
    # two carved wheels
    wr = H * 0.24
    for x in (W * 0.27, W * 0.73):
        y = H - wr - sh.sw - 1.2
        doc.add(el("circle", cx=x + 0.8, cy=y + 1.0, r=wr, fill="#3a3f45", fill_opacity=0.45))
        gw = doc.rad([(0, m["hi"]), (0.6, m["mid"]), (1, m["dark"])], x - wr * 0.3, y - wr * 0.35, wr * 1.4)
        doc.add(el("circle", cx=x, cy=y, r=wr, fill=gw, stroke=m["line"], stroke_width=1.0))
        doc.add(el("circle", cx=x, cy=y, r=wr * 0.62, fill="none", stroke=m["grain"], stroke_width=0.8,
                   stroke_opacity=0.7))
        doc.add(el("circle", cx=x, cy=y, r=wr * 0.25, fill=m["line"]))
        doc.add(el("circle", cx=x - wr * 0.07, cy=y - wr * 0.07, r=wr * 0.1, fill=m["hi"], fill_opacity=0.8))
    bevel(doc, sh, m, hi_op=0.9)


def paint_wheel(doc, sh, rnd, m):
    cx, cy, r = sh.circle
    g = doc.rad([(0, m["light"]), (0.6, m["mid"]), (1, m["dark"])], cx - r * 0.3, cy - r * 0.35, r * 1.4)
    doc.add(sh.fill_el(g))
    facets(doc, sh, rnd, m, n=3, light_op=0.16, dark_op=0.12)
    speckles(doc, sh, rnd, m, density=0.02)
    rim = r - sh.sw - 4.2
    doc.add(el("circle", cx=cx, cy=cy, r=rim, fill="none", stroke=m["grain"], stroke_width=1.1, stroke_opacity=0.8))
    doc.add(el("circle", cx=cx + 0.5, cy=cy + 0.6, r=rim - 1.0, fill="none", stroke=m["hi"], stroke_width=0.7,
               stroke_opacity=0.6))
    # carved spokes
    for i in range(4):
        ang = math.pi / 4 + i * math.pi / 2
        r0, r1 = r * 0.3, rim - 1.5
        doc.add(el("line", x1=cx + r0 * math.cos(ang), y1=cy + r0 * math.sin(ang), x2=cx + r1 * math.cos(ang),
                   y2=cy + r1 * math.sin(ang), stroke=m["grain"], stroke_width=1.6, stroke_opacity=0.45,
                   stroke_linecap="round"))
    # hub and axle hole
    doc.add(el("circle", cx=cx, cy=cy, r=r * 0.28, fill=m["light"], stroke=m["line"], stroke_width=0.9))
    doc.add(el("circle", cx=cx, cy=cy, r=r * 0.12, fill="#2b2f34"))
    doc.add(el("circle", cx=cx + r * 0.03, cy=cy + r * 0.04, r=r * 0.07, fill="#171a1d"))
    bevel(doc, sh, m, width=1.1, k=sh.sw + 1.0, hi_op=0.9)
    sh.parts = [circle_poly(cx, cy, r - sh.sw - 0.5, 24)]


def ice_highlights(doc, sh, rnd, m):
    W, H = sh.W, sh.H
    # inner lighter facets
    facets(doc, sh, rnd, dict(m, hi="#ffffff", grain="#6fbfe8"), n=2 + int(max(W, H) / 70), light_op=0.3,
           dark_op=0.12)
    # diagonal glints
    L = max(W, H)
    n = 1 + int(L / 60)
    for i in range(n):
        x = W * (i + 0.3 + rnd.uniform(-0.1, 0.1)) / n
        dx = min(W, H) * 0.7
        for wdt, off, op in ((max(1.2, sh.minor * 0.1), 0, 0.55), (max(0.7, sh.minor * 0.045), sh.minor * 0.22, 0.5)):
            line = [(x + off, -2), (x + off - dx, H + 2)]
            for seg in sh.clip_polyline(line):
                doc.add(el("line", x1=seg[0][0], y1=seg[0][1], x2=seg[-1][0], y2=seg[-1][1], stroke="#ffffff",
                           stroke_width=wdt, stroke_opacity=op, stroke_linecap="round"))
    # sparkle
    s = max(1.5, sh.minor * 0.12)
    x, y = sh.sw + s * 1.2 + 1, sh.sw + s * 1.2 + 0.5
    if sh.inside((x, y), s * 0.5):
        star = [(x, y - s), (x + s * 0.22, y - s * 0.22), (x + s, y), (x + s * 0.22, y + s * 0.22), (x, y + s),
                (x - s * 0.22, y + s * 0.22), (x - s, y), (x - s * 0.22, y - s * 0.22)]
        doc.add(el("polygon", points=pts(star), fill="#ffffff", fill_opacity=0.95))


def paint_ice(doc, sh, rnd, m):
    g = doc.lin([(0, m["light"]), (0.5, m["mid"]), (1, m["dark"])], 0, 0, sh.W * 0.3, sh.H)
    doc.add(sh.fill_el(g, fill_opacity=0.8))
    ice_highlights(doc, sh, rnd, m)
    bevel(doc, sh, m, hi_op=0.95, sh_op=0.5)


def paint_icewood(doc, sh, rnd, m):
    W, H = sh.W, sh.H
    g = doc.lin([(0, m["light"]), (0.5, m["mid"]), (1, m["dark"])], 0, 0, W * 0.1, H)
    doc.add(sh.fill_el(g, fill_opacity=0.8))
    # a wooden board frozen inside the ice
    wm = MAT[0]
    bx, by, bw, bh = 9, H * 0.3, W - 18, H * 0.4
    doc.add(el("rect", x=bx, y=by, width=bw, height=bh, rx=1.2, fill=wm["mid"], fill_opacity=0.75))
    for i in range(2):
        y = by + bh * (0.33 + 0.34 * i)
        doc.add(el("path", d=smooth_d([(bx + 3 + j * (bw - 6) / 10, y + 0.5 * math.sin(j * 1.7 + i)) for j in range(11)]),
                   fill="none", stroke=wm["grain"], stroke_width=0.6, stroke_opacity=0.7))
    doc.add(el("rect", x=bx, y=by, width=bw, height=bh, rx=1.2, fill="none", stroke=wm["line"], stroke_width=0.7,
               stroke_opacity=0.6))
    # frosted layer over the board
    doc.add(el("rect", x=bx - 2, y=by - 1, width=bw + 4, height=bh + 2, fill="#dff4ff", fill_opacity=0.28))
    ice_highlights(doc, sh, rnd, m)
    bevel(doc, sh, m, hi_op=0.95, sh_op=0.5)


def iron_sheen(doc, sh, rnd):
    W, H = sh.W, sh.H
    for i, (x, wdt, op) in enumerate(((W * 0.3, max(W, H) * 0.16, 0.1), (W * 0.55, max(W, H) * 0.06, 0.08))):
        band = [(x - wdt / 2, 0), (x + wdt / 2, 0), (x + wdt / 2 - H * 0.8, H), (x - wdt / 2 - H * 0.8, H)]
        for piece in sh.clip_poly(band):
            doc.add(el("polygon", points=pts(piece), fill="#ffffff", fill_opacity=op))


def paint_plate(doc, sh, rnd, m):
    W, H = sh.W, sh.H
    base_fill(doc, sh, m)
    iron_sheen(doc, sh, rnd)
    # inner panel
    k = sh.minor * 0.24 if sh.minor > 30 else sh.minor * 0.3
    if sh.minor > 30:
        doc.add(el("rect", x=k, y=k, width=W - 2 * k, height=H - 2 * k, rx=1.5, fill=m["dark"], fill_opacity=0.35))
        doc.add(el("path", d=f"M{f(k)} {f(H - k)} L{f(k)} {f(k)} L{f(W - k)} {f(k)}", fill="none", stroke=m["line"],
                   stroke_width=0.9, stroke_opacity=0.8))
        doc.add(el("path", d=f"M{f(W - k)} {f(k)} L{f(W - k)} {f(H - k)} L{f(k)} {f(H - k)}", fill="none",
                   stroke=m["hi"], stroke_width=0.9, stroke_opacity=0.6))
    r = max(1.5, min(2.6, sh.minor * 0.09))
    e = sh.sw + r + 1.5
    xs = [e, W - e]
    n = int((W - 2 * e) / 22)
    xs += [e + (W - 2 * e) * i / (n + 1) for i in range(1, n + 1)] if n > 0 else []
    for x in xs:
        rivet(doc, x, e, r)
        rivet(doc, x, H - e, r)
    if H - 2 * e > 24:
        rivet(doc, e, H / 2, r)
        rivet(doc, W - e, H / 2, r)
    bevel(doc, sh, m, hi_op=0.8, sh_op=0.6)


def paint_girder(doc, sh, rnd, m):
    W, H = sh.W, sh.H
    base_fill(doc, sh, m)
    fl = H * 0.24
    doc.add(el("rect", x=sh.sw, y=fl, width=W - 2 * sh.sw, height=H - 2 * fl, fill=m["dark"], fill_opacity=0.6))
    doc.add(el("line", x1=sh.sw, y1=fl, x2=W - sh.sw, y2=fl, stroke=m["line"], stroke_width=0.9))
    doc.add(el("line", x1=sh.sw, y1=H - fl, x2=W - sh.sw, y2=H - fl, stroke=m["hi"], stroke_width=0.8,
               stroke_opacity=0.55))
    iron_sheen(doc, sh, rnd)
    # lightening holes and rivets along the web
    r = 2.0
    n = 9
    for i in range(n):
        x = W * (i + 0.5) / n
        if i % 2 == 1:
            doc.add(el("ellipse", cx=x, cy=H / 2, rx=3.6, ry=2.4, fill="#1c2025"))
            doc.add(el("ellipse", cx=x, cy=H / 2 + 0.7, rx=3.0, ry=1.6, fill="#0f1215"))
            doc.add(el("path", d=f"M{f(x - 3.4)} {f(H / 2 + 0.6)} A3.6 2.4 0 0 0 {f(x + 3.4)} {f(H / 2 + 0.6)}",
                       fill="none", stroke=m["hi"], stroke_width=0.6, stroke_opacity=0.6))
        else:
            rivet(doc, x, H / 2, r)
    for x in (5.0, W - 5.0):
        rivet(doc, x, fl / 2 + 0.9, 1.4)
        rivet(doc, x, H - fl / 2 - 0.9, 1.4)
    bevel(doc, sh, m, hi_op=0.8, sh_op=0.6)


def paint_iron_triangle(doc, sh, rnd, m):
    base_fill(doc, sh, m)
    iron_sheen(doc, sh, rnd)
    panel = inset(sh.outline, sh.W * 0.13)
    doc.add(el("polygon", points=pts(panel), fill=m["dark"], fill_opacity=0.35))
    for i in range(3):
        a, b = panel[i], panel[(i + 1) % 3]
        col = m["line"] if i != 0 else m["hi"]
        doc.add(el("line", x1=a[0], y1=a[1], x2=b[0], y2=b[1], stroke=col, stroke_width=0.9,
                   stroke_opacity=0.8 if i != 0 else 0.6, stroke_linecap="round"))
    mid = inset(sh.outline, sh.W * 0.065)
    for i in range(3):
        rivet(doc, mid[i][0], mid[i][1], 2.4)
        a, b = mid[i], mid[(i + 1) % 3]
        for t in (0.33, 0.67):
            rivet(doc, a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, 1.9)
    bevel(doc, sh, m, hi_op=0.8, sh_op=0.6)


def paint_triframe(doc, sh, rnd, m):
    W, H = sh.W, sh.H
    base_fill(doc, sh, m)
    iron_sheen(doc, sh, rnd)
    b = W * 0.16
    hole = [(W / 2, b), (W - b, H - b), (b, H - b)]
    sh.holes = [hole]
    recess(doc, hole, m, "#23292f", m["hi"], m["line"], 1.4)
    # back plate bolts seen through the window
    doc.add(el("circle", cx=W / 2, cy=H - b - 10, r=2.0, fill="#3b434c"))
    e = sh.sw + 5
    for x, y in ((e, e), (W - e, e), (e, H - e), (W - e, H - e)):
        rivet(doc, x, y, 2.6)
    for t in (0.33, 0.67):
        rivet(doc, e + (W - 2 * e) * t, H - e, 2.1)
    for y in (H * 0.42, H * 0.62):
        rivet(doc, e, y, 2.1)
        rivet(doc, W - e, y, 2.1)
    bevel(doc, sh, m, hi_op=0.8, sh_op=0.6)


PAINTERS = {
    "plank": paint_plank, "crate": paint_crate, "frame": paint_frame, "woodTriangle": paint_wood_triangle,
    "cross": paint_cross, "log": paint_log, "slab": paint_slab, "pillar": paint_pillar,
    "trolley": paint_trolley, "wheel": paint_wheel, "ice": paint_ice, "icewood": paint_icewood,
    "plate": paint_plate, "girder": paint_girder, "ironTriangle": paint_iron_triangle,
    "triframe": paint_triframe,
}


def block_svg(kind, collider, size, slot, style, wpoly, level):
    sh = make_shape(kind, collider, size, style, wpoly)
    W, H = sh.W, sh.H
    doc = Doc(W, H)
    m = MAT[slot]
    seed = sum(ord(c) * (i + 1) for i, c in enumerate(kind))
    rnd = random.Random(seed)
    # the subtle under-shadow at the bottom edge is part of the look for stone and iron
    PAINTERS[style](doc, sh, rnd, m)
    damage(doc, sh, kind, slot, level, seed * 31 + 17)
    outline(doc, sh, m, op=0.9 if slot == 2 else 1.0)
    return doc


def world_points(wpoly):
    p = [(round(x, 4), round(y, 4)) for x, y in wpoly]
    if area(p) < 0:
        p.reverse()
    return p


def main():
    os.makedirs(OUT, exist_ok=True)
    shapes = {}
    for kind, collider, size, slot, style, enum_shape, wpoly in KINDS:
        for level in range(4):
            doc = block_svg(kind, collider, size, slot, style, wpoly, level)
            doc.save(os.path.join(OUT, f"{kind}_{level}.svg"))
        entry = {"shape": collider, "size": [size[0], size[1]]}
        if collider == "polygon":
            wp = world_points(wpoly)
            xs = [p[0] for p in wp]
            ys = [p[1] for p in wp]
            assert abs(max(xs) - min(xs) - size[0]) < 1e-3 and abs(max(ys) - min(ys) - size[1]) < 1e-3, kind
            assert len(wp) <= 8
            entry["points"] = [[x, y] for x, y in wp]
        entry["slot"] = slot
        shapes[kind] = entry
    with open(os.path.join(OUT, "shapes.json"), "w") as fh:
        fh.write("{\n")
        items = []
        for k, v in shapes.items():
            items.append(f'  "{k}": ' + json.dumps(v))
        fh.write(",\n".join(items) + "\n}\n")
    print("blocks written:", len(shapes))


if __name__ == "__main__":
    main()
