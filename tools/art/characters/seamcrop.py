import os as _os
__ASSETS__ = _os.path.join(_os.path.dirname(_os.path.abspath(__file__)), '..', '..', '..', 'assets')
import subprocess, sys
S = __ASSETS__ + "/Sprites/Backdrops"
lines = []
layers = [("Far", 600), ("Near", 400), ("Ground", 300), ("Clouds", 300), ("Sky", 1400)]
H = sum(h for _, h in layers) // 2 + 10 * len(layers)
for m in ("Map0", "Map1", "Map2"):
    lines.append(f"canvas 600 {H} 255 0 255")
    y = 0
    for l, h in layers:
        # copy A: right edge at x=300; copy B: left edge at x=300 (scale 0.5, top-left placement via svg cmd needs full size)
        lines.append(f"place {S}/{m}/{l}.svg -700 {y + h // 2 if l in ('Sky','Clouds') else (y + h // 2 if False else 0)} 0.5") if False else None
        lines.append(f"svgcrop {S}/{m}/{l}.svg {y} {h // 2}")
        y += h // 2 + 10
    lines.append(f"save /tmp/seam_{m}.png")
open("/tmp/artgen/seamcrop.txt", "w").write("\n".join(l for l in lines if l) + "\n")
