"""The map roots of the home scene: per map, child 0 its look (backdrop layers and ground
tiles, shown only while the map root is) and child 1 its level definitions. The layouts
come from tools/levels/layout.py; run tools/levels/make_structures.py first."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "levels"))
import layout  # noqa: E402
field = layout.field

BIRDS = "Prefabs/GameWorld/Characters/Birds/"
PIGS = "Prefabs/GameWorld/Characters/Pigs/"
STRUCTURES = "Prefabs/GameWorld/Structures/"
SLING = layout.SLING
GROUND_TOP = layout.GROUND_TOP


def level_definition(i, d, tpl):
    pig_anchors = [{"name": f"Pig{j}", "position": list(pos)} for j, (_, pos) in enumerate(layout.pig_positions(d))]
    birds = [tpl(BIRDS + b) for b in d["birds"]]
    return {
        "name": f"Level{i}", "active": i == 0,
        "components": [{
            "type": "LevelManager",
            "start_birdsPrefab": birds,
            "BirdsPrefab": birds,
            "EnemyPrefab": [tpl(STRUCTURES + s) for s in d["structures"]],
            "PigPrefab": [tpl(PIGS + p[0]) for p in d["pigs"]],
        }],
        "children": [
            {"name": "Info"},
            {"name": "StructureAnchor", "position": [d["anchor"], GROUND_TOP]},
            {"name": "PigAnchors", "children": pig_anchors},
            {"name": "SlingshotMarker", "position": list(SLING)},
        ],
    }


def ground_tiles(folder, sprite):
    # The ground's top edge is the collider's surface (the collider is the scene's Ground).
    return {"name": "GroundTiles", "children": [
        {"name": f"GroundTile_{x}", "position": [x, GROUND_TOP, 0],
         "components": [{"type": "SpriteRenderer", "sprite": sprite(f"{folder}/Ground"), "sortingLayer": -5}]}
        for x in (-80, -40, 0, 40, 80)]}


def map_roots(tpl, look):
    """The "Maps" object. `look(folder)` gives the objects of a map's backdrop."""
    roots = []
    for m, defs in enumerate(layout.MAPS):
        roots.append({
            "name": f"Map{m}", "active": m == 0,
            "children": [
                {"name": "LevelBG", "children": look(layout.MAP_LOOKS[m])},
                {"name": "Levels", "children": [level_definition(i, d, tpl) for i, d in enumerate(defs)]},
            ]})
    return {"name": "Maps", "children": roots}
