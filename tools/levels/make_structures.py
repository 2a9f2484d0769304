#!/usr/bin/env python3
"""Writes the structure templates of the levels (tools/levels/maps.py) under
OUT/Prefabs/GameWorld/Structures/ (OUT, its one argument, stands for assets/): per level its first structure, whose
blocks the target score counts, the outbuildings that score besides, and its terrain:
fixed pieces of ground (a collider without a body) drawn with the terrain sprites of
tools/art/terrain.py.

    make_structures.py OUT"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import maps  # noqa: E402

TERRAIN_MATERIAL = "PhysicsMaterials/Stone"
TERRAIN_SORTING = -4  # behind the pieces, before the ground tiles


K = maps.SCALE  # pieces grow about the structure anchor


def block_entry(kind, x, y, rot):
    if not os.path.exists(os.path.join(maps.ASSETS, "Prefabs", "GameWorld", "Blocks", kind + ".json")):
        sys.exit(f"no block template {kind}")
    e = {"template": f"Prefabs/GameWorld/Blocks/{kind}", "position": [round(x * K, 4), round(y * K, 4), 0],
         "scale": [K, K, 1]}
    if rot:
        e["rotation"] = rot
    return e


def terrain_entry(m, i, piece):
    shape, x, y, w, h, tw = piece
    if shape == "hill":
        collider = {"type": "PolygonCollider2D",
                    "points": [[-w / 2, -h / 2], [w / 2, -h / 2], [tw / 2, h / 2], [-tw / 2, h / 2]]}
    else:
        collider = {"type": "BoxCollider2D", "size": [w, h]}
    collider["sharedMaterial"] = TERRAIN_MATERIAL
    return {"name": f"Terrain{i}", "position": [round(x * K, 4), round(y * K, 4), 0], "scale": [K, K, 1], "components": [
        {"type": "SpriteRenderer", "sprite": f"Sprites/Terrain/Map{m}/{maps.terrain_sprite_name(piece)}",
         "sortingLayer": TERRAIN_SORTING},
        collider]}


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} OUT   (OUT stands for assets/)")
    out = os.path.join(sys.argv[1], "Prefabs", "GameWorld", "Structures")
    maps.check()
    os.makedirs(out, exist_ok=True)
    written = set()
    for levels in maps.MAPS:
        for lv in levels:
            for name, items, kind in lv.structures():
                if kind == "terrain":
                    children = [terrain_entry(lv.map, i, p) for i, p in enumerate(items)]
                else:
                    children = [block_entry(k, x, y, rot) for k, x, y, rot, _ in items]
                with open(os.path.join(out, name + ".json"), "w") as f:
                    json.dump({"object": {"name": name, "children": children}}, f, indent=1)
                    f.write("\n")
                written.add(name + ".json")
    # Structures of levels that are gone go with them.
    for f in os.listdir(out):
        if re.match(r"M\d+_.*\.json$", f) and f not in written:
            os.remove(os.path.join(out, f))
    print("wrote", len(written), "structures to", os.path.normpath(out))


if __name__ == "__main__":
    main()
