import os as _os
__ASSETS__ = _os.path.join(_os.path.dirname(_os.path.abspath(__file__)), '..', '..', '..', 'assets')
# compose a backdrop scene for a map: sky, far, near, ground, clouds, slingshot, birds, pigs
import sys, subprocess
S = __ASSETS__ + "/Sprites"
m = sys.argv[1]; out = sys.argv[2]
sc = float(sys.argv[3]) if len(sys.argv) > 3 else 0.32   # canvas px per svg px
off = float(sys.argv[4]) if len(sys.argv) > 4 else 0
W = int(4000 * sc * 1.0); Hh = int(1400 * sc)
gy = Hh * 0.78   # ground top, in canvas px
lines = [f"canvas {W} {Hh} 0 0 0"]
def place(p, x, y): lines.append(f"place {S}/{p} {x} {y} {sc}")
place(f"Backdrops/{m}/Sky.svg", W / 2, Hh / 2)
for dx in (-4000 * sc, 0):
    place(f"Backdrops/{m}/Clouds.svg", W / 2 + dx + off * sc, Hh * 0.3)
    place(f"Backdrops/{m}/Far.svg", W / 2 + dx + off * sc, gy + 60 * sc)
    place(f"Backdrops/{m}/Near.svg", W / 2 + dx + off * sc, gy + 10 * sc)
    place(f"Backdrops/{m}/Ground.svg", W / 2 + dx + off * sc, gy)
place("Slingshot/Slingshot_back.svg", 500 * sc, gy - 85 * sc)
place("Birds/BirdRed_idle.svg", 500 * sc, gy - 160 * sc)
place("Slingshot/Slingshot_front.svg", 500 * sc, gy - 85 * sc)
place("Birds/BirdBlue_idle.svg", 380 * sc, gy - 17 * sc)
place("Birds/BirdYellow_idle.svg", 320 * sc, gy - 23 * sc)
place("Pigs/BasicBig_idle.svg", 2900 * sc, gy - 40 * sc)
place("Pigs/BasicSmall_hurt_2.svg", 3000 * sc, gy - 21 * sc)
lines.append(f"save {out}")
open("/tmp/artgen/scene.txt", "w").write("\n".join(lines) + "\n")
r = subprocess.run(["/tmp/svgtool/comp", "/tmp/artgen/scene.txt"], capture_output=True, text=True)
print(r.stderr)
