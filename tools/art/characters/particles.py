import sys
from face import *
from birds import FEATHER_COLS

def P(name, w, h, body, defs=None, comment=None):
    write(f"Particles/{name}.svg", svg(w, h, body, defs=defs, comment=comment))

# trail dot: as big as a pebble at play size, with a solid dark rim, so that a line of
# them reads as the bird's path and never as the meadow's small flowers
P("TrailDot", 24, 24, [circle(12, 12, 11.4, fill="#26304a"), circle(12, 12, 8.6, fill="#ffffff"),
                        path(crescent((12, 12), 8.6, (10.4, 10.2), 8.6), fill="#d6dcea"), circle(9.2, 9.0, 2.3, fill="#ffffff")],
  comment="Trajectory dot: a solid dark rim keeps it readable over bright skies and flowers")

# feathers
for key, nm in (("BirdRed", "red"), ("BirdBlue", "blue"), ("BirdYellow", "yellow"), ("BirdBlack", "black"), ("BirdWhite", "white")):
    col, ol = FEATHER_COLS[key][0]
    tip = FEATHER_COLS[key][1][0] if key != "BirdWhite" else "#e3e0d4"
    d = "M1.5 3.5 C4 0.6 9 0.4 14.6 3.2 C9 6.6 4 6.4 1.5 3.5 Z"
    body = [path(d, fill=col, stroke=ol, sw=0.9),
            path("M9.5 1.5 C11.5 1.9 13.2 2.5 14.6 3.2 C13.2 4.1 11.5 4.8 9.5 5.4 C10.4 4.2 10.4 2.7 9.5 1.5 Z", fill=tip),
            path("M0.6 3.6 Q7 3 14 3.2", stroke=ol, sw=0.8, cap="round"),
            path("M4 2.3 L5.2 3.3 M7 1.7 L8.4 3.1", stroke="#ffffff", sw=0.6, cap="round", op=0.6)]
    P(f"Feather_{nm}", 16, 7, body, comment=f"Feather ({nm})")

# pig debris puff
def puff_sprite(W, base, dark, light, ol=None):
    c = W / 2
    R = W / 2 * 0.92
    cs = [(c - R * 0.32, c + R * 0.1, R * 0.5), (c + R * 0.3, c + R * 0.12, R * 0.52), (c, c - R * 0.28, R * 0.56), (c + R * 0.05, c + R * 0.3, R * 0.5)]
    out = [path(puff_d([(x, y + R * 0.08, r) for x, y, r in cs]), fill=dark)]
    out.append(path(puff_d(cs), fill=base))
    out.append(path(puff_d([(cs[2][0] - R * 0.12, cs[2][1] - R * 0.1, R * 0.32), (cs[0][0] - R * 0.05, cs[0][1] - R * 0.06, R * 0.22)]), fill=light, op=0.8))
    return out
P("PigDebris", 20, 20, puff_sprite(20, "#86d64e", "#4f9a26", "#c4f59a"), comment="Pig puff")
P("Smoke", 40, 40, [g(puff_sprite(40, "#b9bcc6", "#8a8d98", "#e1e3ea"), op=0.92)], comment="Smoke puff")

# spark
pts = []
for k in range(8):
    a = math.radians(-90 + k * 45)
    rr = 5.8 if k % 2 == 0 else 1.9
    if k % 4 == 2: rr = 4.2
    pts.append((6 + math.cos(a) * rr, 6 + math.sin(a) * rr))
P("Spark", 12, 12, [circle(6, 6, 4.5, fill="#ffb42a", op=0.35), path(poly(pts), fill="#ffd64a", stroke="#ff8a1a", sw=0.6),
                    circle(6, 6, 1.6, fill="#ffffff")], comment="Spark")

# material chips, 2 variants each
def chip(name, i, shape, fill, facet, ol, extra=(), sw=1.1, op=None):
    body = [path(smooth_closed(shape, 0.15) if False else poly(shape), fill=fill, stroke=ol, sw=sw, op=op)]
    body += list(extra)
    write(f"Particles/{name}_{i}.svg", svg(18, 14, body, comment=f"{name[7:]} chip"))

# wood splinters
chip("Debris_wood", 0, [(1, 8), (5, 4.5), (11, 3.5), (17, 1.5), (15.5, 6), (12, 9.5), (6, 11), (2, 12)], "#d99a55", None, "#5c3413",
     [path("M3 9.5 L16 3", stroke="#9c5f2a", sw=0.8, cap="round"), path("M4 7 L11 4.8", stroke="#f0bc78", sw=1, cap="round"),
      path("M6 10.5 L12.5 7.8", stroke="#b27233", sw=0.7, cap="round")])
chip("Debris_wood", 1, [(1.5, 5), (8, 3), (13, 4.5), (16.5, 3.5), (14.5, 8.5), (10, 11), (6.5, 10), (2, 11.5), (3.5, 8)], "#d99a55", None, "#5c3413",
     [path("M3.5 6.5 Q9 5 14.5 5.5", stroke="#f0bc78", sw=1, cap="round"), path("M4.5 9.5 Q9 8 13.5 7.8", stroke="#9c5f2a", sw=0.8, cap="round"),
      ellipse(8.5, 7.2, 1.3, 0.8, fill="#9c5f2a")])
# stone chunks
chip("Debris_stone", 0, [(2, 9), (4, 3.5), (10, 1.5), (16, 4), (16.5, 9.5), (11, 12.5), (5, 12)], "#a8adb4", None, "#4a5058",
     [path(poly([(4, 3.5), (10, 1.5), (16, 4), (10, 6)]), fill="#d3d6da"), path(poly([(10, 6), (16, 4), (16.5, 9.5), (11, 12.5)]), fill="#7a8088"),
      circle(6.5, 8.5, 0.8, fill="#7a8088"), circle(13, 9, 0.6, fill="#d3d6da")])
chip("Debris_stone", 1, [(1.5, 7), (6, 2.5), (12.5, 3), (16.5, 7.5), (13, 12), (5.5, 12.5)], "#a8adb4", None, "#4a5058",
     [path(poly([(6, 2.5), (12.5, 3), (10.5, 6.5), (5, 6)]), fill="#d3d6da"), path(poly([(10.5, 6.5), (12.5, 3), (16.5, 7.5), (13, 12)]), fill="#7a8088"),
      circle(7, 9.5, 0.7, fill="#7a8088")])
# ice shards
chip("Debris_ice", 0, [(1.5, 11), (6, 2), (11, 5), (17, 3), (13.5, 12.5)], "#b9e6fb", None, "#3d94cc",
     [path(poly([(6, 2), (11, 5), (8, 11.5)]), fill="#e6f8ff"), path(poly([(11, 5), (17, 3), (13.5, 12.5)]), fill="#8dd0f2"),
      path("M4 9 L6.2 4.5", stroke="#ffffff", sw=0.9, cap="round")], op=0.92)
chip("Debris_ice", 1, [(2, 6), (9, 1.5), (16, 6.5), (12, 12.5), (4.5, 11.5)], "#b9e6fb", None, "#3d94cc",
     [path(poly([(2, 6), (9, 1.5), (9.5, 7)]), fill="#e6f8ff"), path(poly([(9.5, 7), (16, 6.5), (12, 12.5)]), fill="#8dd0f2"),
      path("M5 6.5 L8.5 3.5", stroke="#ffffff", sw=0.9, cap="round")], op=0.92)
# iron shards
chip("Debris_block", 0, [(1.5, 4), (14, 2), (16.5, 6), (12, 12), (3, 11)], "#626d79", None, "#20262c",
     [path("M3 4.8 L13.5 3.2", stroke="#a9b4bf", sw=1, cap="round"), path(poly([(12, 12), (16.5, 6), (14, 5.5), (10.5, 11)]), fill="#4a535d"),
      circle(6, 7.5, 1.5, fill="#97a2ae", stroke="#2c3238", sw=0.5), circle(5.6, 7.1, 0.5, fill="#d7dee6")])
chip("Debris_block", 1, [(2, 9), (3.5, 2.5), (9, 4), (16.5, 3), (14.5, 9), (7, 12)], "#626d79", None, "#20262c",
     [path("M4.5 3.5 L8.5 4.8 L15 4", stroke="#a9b4bf", sw=1, cap="round"), path(poly([(7, 12), (14.5, 9), (12.5, 8), (6, 10.5)]), fill="#4a535d"),
      circle(11, 7, 1.4, fill="#97a2ae", stroke="#2c3238", sw=0.5), circle(10.6, 6.6, 0.45, fill="#d7dee6")])
print(len(written))
