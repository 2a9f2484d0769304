"""The map roots of the home scene: per map, child 0 its look (backdrop layers and ground
tiles, shown only while the map root is) and child 1 its level definitions. The levels
come from tools/levels/maps.py; run tools/levels/make_structures.py first."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "levels"))
import maps  # noqa: E402
field = maps.field

BIRDS = "Prefabs/GameWorld/Characters/Birds/"
PIGS = "Prefabs/GameWorld/Characters/Pigs/"
STRUCTURES = "Prefabs/GameWorld/Structures/"
SLING = maps.SLING
GROUND_TOP = maps.GROUND_TOP


def level_definition(lv, tpl):
    pig_anchors = [{"name": f"Pig{j}", "position": list(pos)} for j, (_, pos) in enumerate(lv.pig_positions())]
    birds = [tpl(BIRDS + b) for b in lv.birds]
    return {
        "name": f"Level{lv.index}", "active": lv.index == 0,
        "components": [{
            "type": "LevelManager",
            "start_birdsPrefab": birds,
            "BirdsPrefab": birds,
            "EnemyPrefab": [tpl(STRUCTURES + name) for name, _, _ in lv.structures()],
            "PigPrefab": [tpl(PIGS + kind) for kind, _ in lv.pig_positions()],
        }],
        "children": [
            {"name": "Info"},
            {"name": "StructureAnchor", "position": [lv.anchor, GROUND_TOP]},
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
    maps.check()
    roots = []
    for m, defs in enumerate(maps.MAPS):
        roots.append({
            "name": f"Map{m}", "active": m == 0,
            "children": [
                {"name": "LevelBG", "children": look(maps.MAP_LOOKS[m])},
                {"name": "Levels", "children": [level_definition(lv, tpl) for lv in defs]},
            ]})
    return {"name": "Maps", "children": roots}
