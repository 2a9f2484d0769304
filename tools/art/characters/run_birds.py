import sys
from birds import *
NAMES = {"BirdRed": "Red bird", "BirdBlue": "Blue bird", "BirdYellow": "Yellow bird", "BirdBlack": "Black bomb bird", "BirdWhite": "White hen"}
def wr(name, st, fn):
    w, h, s, content = fn(st)
    write(f"Birds/{name}_{st}.svg", svg(w, h, [g(content, transform=f"scale({f(s)})")], comment=NAMES[name]))
for name, fn in BIRDS.items():
    for st, fname in (("idle", "idle"), ("blink0", "blink_0"), ("blink1", "blink_1"), ("fly0", "flying_0"), ("fly1", "flying_1")):
        w, h, s, content = fn(st)
        write(f"Birds/{name}_{fname}.svg", svg(w, h, [g(content, transform=f"scale({f(s)})")], comment=NAMES[name]))
    w, h, s, _ = fn("idle")
    for i in range(3):
        W, out = die_frame(name, (w, h), i)
        write(f"Birds/{name}_die_{i}.svg", svg(W, W, out, comment=NAMES[name] + ": feather puff"))
for i in range(4):
    W, out = explode_frame(i)
    defs = [o for o in out if o.startswith("<radialGradient")]
    out = [o for o in out if not o.startswith("<radialGradient")]
    write(f"Birds/BirdBlack_explode_{i}.svg", svg(W, W, out, defs=defs, comment="Black bird explosion"))
for b, nm in ((False, "Egg"), (True, "Egg_broken")):
    W, H, out = egg(b)
    write(f"Birds/{nm}.svg", svg(W, H, out, comment="Hen's egg"))
print(len(written))
