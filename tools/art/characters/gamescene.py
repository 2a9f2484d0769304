import os as _os
__ASSETS__ = _os.path.join(_os.path.dirname(_os.path.abspath(__file__)), '..', '..', '..', 'assets')
import sys, subprocess
S = __ASSETS__ + "/Sprites"
m, out = sys.argv[1], sys.argv[2]
sc = 0.64; W, H = 1280, 720
gy = 600
L = [f"canvas {W} {H} 0 0 0"]
def place(p, x, y): L.append(f"place {S}/{p} {x:.1f} {y:.1f} {sc}")
place(f"Backdrops/{m}/Sky.svg", W / 2, gy - 250)
place(f"Backdrops/{m}/Far.svg", W / 2 - 300, gy - 40)
place(f"Backdrops/{m}/Clouds.svg", W / 2 + 500, 150)
place(f"Backdrops/{m}/Near.svg", W / 2 + 200, gy + 8)
place(f"Backdrops/{m}/Ground.svg", W / 2, gy)
u = lambda v: v * 100 * sc
sx = 220
place("Slingshot/Slingshot_back.svg", sx, gy - u(0.85))
place("Slingshot/Slingshot_pouch.svg", sx, gy - u(1.58))
place("Birds/BirdRed_idle.svg", sx, gy - u(1.7))
place("Slingshot/Slingshot_front.svg", sx, gy - u(0.85))
for i, (b, w) in enumerate((("BirdYellow_blink_0", 0.46), ("BirdBlue_idle", 0.34), ("BirdBlack_idle", 0.56), ("BirdWhite_idle", 0.64))):
    place(f"Birds/{b}.svg", sx - u(0.55 + 0.6 * i), gy - u(w / 2))
place("Birds/BirdRed_flying_0.svg", 520, 250)
for i in range(6):
    place("Particles/TrailDot.svg", 300 + i * 36, 330 - i * 20 + i * i * 2.4)
place("Pigs/BasicBig_hurt_1.svg", 900, gy - u(0.4))
place("Pigs/BasicMedium_idle.svg", 1020, gy - u(0.29))
place("Pigs/BasicSmall_blink_1.svg", 1100, gy - u(0.21))
place("Birds/BirdBlack_explode_2.svg", 780, 420)
place("Particles/Debris_wood_0.svg", 720, 380); place("Particles/Debris_stone_1.svg", 850, 360); place("Particles/Smoke.svg", 700, 470)
place("Pigs/BasicSmall_die_1.svg", 1180, 480)
place("Birds/Egg.svg", 640, 560)
L.append(f"save {out}")
open("/tmp/artgen/gs.txt", "w").write("\n".join(L) + "\n")
r = subprocess.run(["/tmp/svgtool/comp", "/tmp/artgen/gs.txt"], capture_output=True, text=True); print(r.stderr)
