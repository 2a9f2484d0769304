#!/usr/bin/env python3
"""Writes the blast pictures under OUT/Sprites/Effects, OUT (its one argument) standing
for assets/: a soft flash and a ring, each 100 px (one world unit) across, scaled by the
blast to its reach."""
import os
import sys

if len(sys.argv) != 2:
    sys.exit(f"usage: {sys.argv[0]} OUT   (OUT stands for assets/)")
OUT = os.path.join(sys.argv[1], "Sprites", "Effects")


def svg(body, defs, comment):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">\n'
            f"<!-- {comment} -->\n<defs>\n{defs}\n</defs>\n{body}\n</svg>\n")


FLASH = svg('<circle cx="50" cy="50" r="50" fill="url(#f)"/>\n'
            '<path d="M50 8 L57 38 L88 22 L64 46 L94 56 L62 60 L76 90 L52 66 L40 94 L40 62 L10 74 L34 52 L6 34 L38 40 Z" '
            'fill="#fff6c8" opacity="0.85"/>',
            '<radialGradient id="f" cx="50%" cy="50%" r="50%">'
            '<stop offset="0" stop-color="#ffffff"/><stop offset="0.3" stop-color="#fff1a0"/>'
            '<stop offset="0.65" stop-color="#ffa630" stop-opacity="0.75"/>'
            '<stop offset="1" stop-color="#ff5a1a" stop-opacity="0"/></radialGradient>',
            "Blast flash")
RING = svg('<circle cx="50" cy="50" r="45" fill="none" stroke="url(#r)" stroke-width="8"/>\n'
           '<circle cx="50" cy="50" r="47" fill="none" stroke="#ffffff" stroke-width="2" opacity="0.8"/>',
           '<radialGradient id="r" cx="50%" cy="50%" r="50%">'
           '<stop offset="0.8" stop-color="#ffd25a"/><stop offset="1" stop-color="#ff7a2a"/></radialGradient>',
           "Blast ring")

# Score digits: round strokes, a dark outline under a white core (tinted by the pop-up),
# 60 x 100 px (0.6 x 1 world units before the pop-up's scale).
DIGITS = {
    "0": '<ellipse cx="30" cy="50" rx="16" ry="34" {s}/>',
    "1": '<path d="M19 27 L33 15 L33 85 M19 85 L46 85" {s}/>',
    "2": '<path d="M15 31 Q17 15 30 15 Q45 15 45 32 Q45 46 30 60 L15 85 L46 85" {s}/>',
    "3": '<path d="M16 22 Q30 10 42 23 Q47 40 28 48 Q49 53 45 72 Q37 91 15 80" {s}/>',
    "4": '<path d="M37 85 L37 15 L13 63 L49 63" {s}/>',
    "5": '<path d="M44 15 L19 15 L16 46 Q30 38 41 48 Q51 64 39 80 Q28 91 14 80" {s}/>',
    "6": '<path d="M41 19 Q30 11 21 24 Q13 40 15 62 Q17 85 31 85 Q45 85 45 66 Q45 48 30 48 Q19 48 15 60" {s}/>',
    "7": '<path d="M14 15 L46 15 L25 85" {s}/>',
    "8": '<ellipse cx="30" cy="32" rx="13" ry="16" {s}/><ellipse cx="30" cy="67" rx="15" ry="18" {s}/>',
    "9": '<path d="M19 81 Q30 89 39 76 Q47 60 45 38 Q43 15 29 15 Q15 15 15 34 Q15 52 30 52 Q41 52 45 40" {s}/>',
}
OUTLINE = 'fill="none" stroke="#2b1a0e" stroke-width="19" stroke-linecap="round" stroke-linejoin="round"'
CORE = 'fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"'


def digit(d):
    shape = DIGITS[d]
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="60" height="100" viewBox="0 0 60 100">\n'
            f"<!-- Score digit {d} -->\n{shape.format(s=OUTLINE)}\n{shape.format(s=CORE)}\n</svg>\n")


# The first level's pull hint: a white glove pointing down-right with its index finger;
# 80 x 80 px, the fingertip at the top-left corner's pivot (0.18, 0.82).
HAND = ('<svg xmlns="http://www.w3.org/2000/svg" width="80" height="80" viewBox="0 0 80 80">\n'
        "<!-- Pull hint hand -->\n"
        '<g stroke="#2b1a0e" stroke-width="3" stroke-linejoin="round" fill="#ffffff">\n'
        '<path d="M14 10 Q20 6 24 12 L40 34 Q44 30 50 33 Q54 30 59 34 Q64 32 68 37 L72 52 Q74 66 62 72 '
        'L46 76 Q36 77 30 68 L24 54 Q20 48 26 46 Q30 45 34 50 L36 46 L12 18 Q9 13 14 10 Z"/>\n'
        '<path d="M50 33 L56 46 M59 34 L64 46" fill="none" stroke-width="2.4"/>\n'
        '<path d="M32 70 L60 66" fill="none" stroke="#c9ced8" stroke-width="4"/>\n'
        "</g>\n</svg>\n")

os.makedirs(OUT, exist_ok=True)
with open(os.path.join(OUT, "Hand.svg"), "w") as f:
    f.write(HAND)
with open(os.path.join(OUT, "Hand.svg.json"), "w") as f:
    f.write('{"ppu": 100, "pivot": [0.18, 0.86]}\n')
for d in DIGITS:
    with open(os.path.join(OUT, f"Digit_{d}.svg"), "w") as f:
        f.write(digit(d))
for name, text in (("BlastFlash", FLASH), ("BlastRing", RING)):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)
print("wrote", os.path.normpath(OUT))
