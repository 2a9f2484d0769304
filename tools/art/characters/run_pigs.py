import sys
from pigs import *
for kind in SIZES:
    nm = f"Pig{kind}" if False else kind
    def wr(fname, st, hurt):
        w, h, s, content = pig(kind, st, hurt)
        write(f"Pigs/{kind}_{fname}.svg", svg(w, h, [g(content, transform=f"scale({f(s)})")], comment="Green pig"))
    wr("idle", "idle", 0)
    wr("blink_0", "blink0", 0)
    wr("blink_1", "blink1", 0)
    for k in range(4):
        wr(f"hurt_{k}", "idle", k)
    for i in range(3):
        W, out = pig_die(kind, i)
        write(f"Pigs/{kind}_die_{i}.svg", svg(W, W, out, comment="Green pig: puff"))
print(len(written))
