import sys
from face import *
from birds import rng
TW = 4000

def wave(x, base, terms):
    return base + sum(a * math.sin(2 * math.pi * n * x / TW + ph) for a, n, ph in terms)

def ridge_d(base, terms, bottom, step=25, shape=None):
    """Closed area under a periodic ridge line, tileable across x=0 / x=4000."""
    xs = list(range(-2 * step, TW + 3 * step, step))
    pts = [(x, (shape or (lambda x: wave(x, base, terms)))(x)) for x in xs]
    d = smooth_open(pts, 0.5)
    return d + f" L{f(xs[-1])} {f(bottom)} L{f(xs[0])} {f(bottom)} Z", pts

def ridge_line(pts):
    return smooth_open(pts, 0.5)

def tiled(fn, x, half):
    """Draw fn(x) and its wrapped copy where it crosses a tile edge."""
    out = fn(x)
    if x - half < 0:
        out = out + fn(x + TW)
    if x + half > TW:
        out = out + fn(x - TW)
    return out

def layer(map_, name, w, h, body, defs=None, pivot=None, comment=None):
    write(f"Backdrops/{map_}/{name}.svg", svg(w, h, body, defs=defs, comment=comment), pivot=pivot)


# The widest view the camera shows (the whole world width on a 4:3 screen, about 19 units
# high about y = -1) reaches past the sky's and the ground's painted parts; these reach
# further: the zenith colour goes on above the sky, the deep soil on below the ground.
SKY_ABOVE = 500
GROUND_BELOW = 420


def sky_layer(map_, h, body, defs, zenith, comment):
    """The sky, SKY_ABOVE px taller than painted; its pivot is its bottom edge."""
    top = [rect(0, 0, TW, SKY_ABOVE + 2, fill=zenith), g(body, transform=f"translate(0 {SKY_ABOVE})")]
    layer(map_, "Sky", TW, h + SKY_ABOVE, top, defs, pivot=(0.5, 0), comment=comment)


def ground_layer(map_, h, body, defs, deep, deeper, seed, comment):
    """The ground, GROUND_BELOW px deeper than painted: the soil darkens on down, with a
    few stones; its pivot is its top edge, the ground line."""
    defs = list(defs) + [lin_grad("deep", [(0, deep), (1, deeper)], user=True, x1="0", y1=str(h), x2="0", y2=str(h + GROUND_BELOW))]
    body = list(body) + [rect(0, h - 2, TW, GROUND_BELOW + 2, fill="url(#deep)")]
    r = rng(seed)
    for i in range(28):
        x = i * 143 + 60 * r()
        y = h + 40 + (GROUND_BELOW - 80) * r()
        s = 0.5 + 0.8 * r()
        body += tiled(lambda xx: [ellipse(xx, y, 20 * s, 11 * s, fill=deeper, op=0.7),
                                  ellipse(xx, y - 2, 15 * s, 8 * s, fill=deep, stroke=deeper, sw=2, op=0.9)], x, 22 * s)
    layer(map_, "Ground", TW, h + GROUND_BELOW, body, defs, pivot=(0.5, 1), comment=comment)

def cloud(x, y, s, fill="#ffffff", shade="#d8e6f3", light=None, op=1.0, flat=True):
    """Puffy cloud with a flat base, width about 300*s."""
    cs = [(-95, -10, 48), (-40, -45, 62), (30, -55, 70), (95, -25, 52), (135, 0, 34), (-135, 5, 30)]
    circles = [(x + cx * s, y + cy * s, r * s) for cx, cy, r in cs]
    base = f"M{f(x + 165 * s)} {f(y + 5 * s)} Q{f(x + 170 * s)} {f(y + 30 * s)} {f(x + 140 * s)} {f(y + 30 * s)} L{f(x - 110 * s)} {f(y + 30 * s)} Q{f(x - 150 * s)} {f(y + 30 * s)} {f(x - 150 * s)} {f(y + 5 * s)} Z"
    out = [path(puff_d(circles) + " " + base, fill=shade, op=op),
           path(puff_d([(cx, cy - 6 * s, r * 0.96) for cx, cy, r in circles]), fill=fill, op=op)]
    if light:
        out.append(path(puff_d([(cx - r * 0.15, cy - r * 0.3, r * 0.55) for cx, cy, r in circles[1:4]]), fill=light, op=op))
    return out

OLN = "#2f6a22"
def tree(x, y, s):
    o = [path(f"M{f(x - 9 * s)} {f(y + 4)} L{f(x - 6 * s)} {f(y - 70 * s)} L{f(x + 6 * s)} {f(y - 70 * s)} L{f(x + 9 * s)} {f(y + 4)} Z", fill="#8a5a32", stroke="#4a2c14", sw=3)]
    cs = [(x - 34 * s, y - 84 * s, 34 * s), (x + 30 * s, y - 88 * s, 36 * s), (x - 4 * s, y - 122 * s, 44 * s), (x + 4 * s, y - 80 * s, 36 * s)]
    o.append(path(puff_d(cs), fill="#3f9a3a", stroke=OLN, sw=3.5))
    o.append(path(puff_d([(cx + 5 * s, cy - 6 * s, rr * 0.86) for cx, cy, rr in cs]), fill="#57b846"))
    o.append(path(puff_d([(cx - rr * 0.25, cy - rr * 0.35, rr * 0.42) for cx, cy, rr in cs[1:3]]), fill="#86d764"))
    return o

def bush(x, y, s):
    cs = [(x - 26 * s, y - 14 * s, 22 * s), (x + 4 * s, y - 24 * s, 28 * s), (x + 30 * s, y - 12 * s, 20 * s)]
    return [path(puff_d(cs), fill="#3f9a3a", stroke=OLN, sw=3),
            path(puff_d([(cx + 3 * s, cy - 4 * s, rr * 0.8) for cx, cy, rr in cs]), fill="#5cbb48")]
