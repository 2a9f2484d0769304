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

os.makedirs(OUT, exist_ok=True)
for name, text in (("BlastFlash", FLASH), ("BlastRing", RING)):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)
print("wrote", os.path.normpath(OUT))
