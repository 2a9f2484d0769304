import os as _os
__ASSETS__ = _os.path.join(_os.path.dirname(_os.path.abspath(__file__)), '..', '..', 'assets')
"""Compares each block sprite's rasterised coverage with its collider from shapes.json."""
import json, math, subprocess, sys
B = __ASSETS__ + "/Sprites/Blocks"
SC = 3.0
shapes = json.load(open(f"{B}/shapes.json"))
def inside(poly, x, y):
    s = 0
    for i in range(len(poly)):
        ax, ay = poly[i]; bx, by = poly[(i + 1) % len(poly)]
        if (bx - ax) * (y - ay) - (by - ay) * (x - ax) < 0: return False
    return True
bad = 0
for kind, e in shapes.items():
    w, h = e["size"]
    poly = e.get("points") or [[-w/2, -h/2], [w/2, -h/2], [w/2, h/2], [-w/2, h/2]]
    for lvl in range(4):
        subprocess.run(["./alpha", f"{B}/{kind}_{lvl}.svg", str(SC), "/tmp/a.pgm"], check=True)
        data = open("/tmp/a.pgm", "rb").read()
        hdr, px = data.split(b"\n", 1)
        _, W, H, _ = hdr.split()
        W, H = int(W), int(H)
        inter = uni = 0; outside = 0; missing = 0
        for j in range(H):
            for i in range(W):
                a = px[j * W + i] > 127
                x = ((i + 0.5) / SC - W / SC / 2) / 100
                y = (H / SC / 2 - (j + 0.5) / SC) / 100
                if kind == "cross":   # the look is the plus sign inside the hull
                    c = (abs(x) <= 0.11 and abs(y) <= 0.33) or (abs(y) <= 0.11 and abs(x) <= 0.33)
                elif kind in ("wheels", "tipanu"):   # round look inscribed in the octagon
                    c = math.hypot(x, y) <= w / 2
                else:
                    c = inside(poly, x, y)
                inter += a and c; uni += a or c
                outside += a and not c; missing += c and not a
        iou = inter / uni
        rows = [j for j in range(H) if any(px[j * W + i] > 20 for i in range(W))]
        cols = [i for i in range(W) if any(px[j * W + i] > 20 for j in range(H))]
        touches = rows[0] <= 1 and rows[-1] >= H - 2 and cols[0] <= 1 and cols[-1] >= W - 2
        ok = iou > 0.975 and touches
        bad += not ok
        if not ok or lvl == 0:
            print(f"{kind:12s} {lvl} IoU {iou:.3f} outside {outside} missing {missing} {'OK' if ok else 'BAD'}")
print("bad:", bad)
sys.exit(1 if bad else 0)
