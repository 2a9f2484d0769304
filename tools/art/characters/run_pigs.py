import json
import os
import sys
from pigs import *
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))
import field  # noqa: E402
# A level puts its pigs at scale 1: their size in the world is in their pixels per unit.
PPU = round(100 / field.PIECE_SCALE, 4)


def sized(rel):
    with open(os.path.join(OUT, rel + ".json"), "w") as fh:
        fh.write(json.dumps({"ppu": PPU}) + "\n")
    written.append(rel + ".json")


for kind in SIZES:
    nm = f"Pig{kind}" if False else kind
    def wr(fname, st, hurt):
        w, h, s, content = pig(kind, st, hurt)
        write(f"Pigs/{kind}_{fname}.svg", svg(w, h, [g(content, transform=f"scale({f(s)})")], comment="Green pig"))
        sized(f"Pigs/{kind}_{fname}.svg")
    wr("idle", "idle", 0)
    wr("blink_0", "blink0", 0)
    wr("blink_1", "blink1", 0)
    for k in range(4):
        wr(f"hurt_{k}", "idle", k)
    for i in range(3):
        W, out = pig_die(kind, i)
        write(f"Pigs/{kind}_die_{i}.svg", svg(W, W, out, comment="Green pig: puff"))
        sized(f"Pigs/{kind}_die_{i}.svg")
print(len(written))
