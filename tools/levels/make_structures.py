#!/usr/bin/env python3
"""Writes the structure templates of the level maps (tools/levels/layout.py) under
OUT/Prefabs/GameWorld/Structures/ (OUT, its one argument, stands for assets/): one template per structure, its blocks as
children copied from the block templates at the play field's piece scale, the base on
the template's y = 0."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layout  # noqa: E402



def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} OUT   (OUT stands for assets/)")
    OUT = os.path.join(sys.argv[1], "Prefabs", "GameWorld", "Structures")
    os.makedirs(OUT, exist_ok=True)
    for name, blocks in layout.STRUCTURES.items():
        children = []
        for kind, x, y, rot in blocks:
            if not os.path.exists(os.path.join(layout.ASSETS, "Prefabs", "GameWorld", "Blocks", kind + ".json")):
                sys.exit(f"{name}: no block template {kind}")
            k = layout.SCALE
            e = {"template": f"Prefabs/GameWorld/Blocks/{kind}", "position": [round(x * k, 4), round(y * k, 4), 0],
                 "scale": [k, k, 1]}
            if rot:
                e["rotation"] = rot
            children.append(e)
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump({"object": {"name": name, "children": children}}, f, indent=1)
            f.write("\n")
    for m, levels in enumerate(layout.MAPS):
        for i, level in enumerate(levels):
            for s in level["structures"]:
                if s not in layout.STRUCTURES:
                    sys.exit(f"level {m}-{i}: no structure {s}")
            layout.pig_positions(level)
    kinds = {k for blocks in layout.STRUCTURES.values() for k, *_ in blocks}
    missing = set(layout.SHAPES) - kinds
    if missing:
        print("block kinds not used by any structure:", ", ".join(sorted(missing)))
    print("wrote", len(layout.STRUCTURES), "structures to", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
