#!/usr/bin/env python3
"""Writes assets/Scenes/HomeScene.json: the play field, the level controller with its
authored arrays, the map roots with their level definitions, and the holders of the
screens. Run from the repository root; it refuses to write a scene that names a
template, sprite or clip missing from assets/."""
import json
import os
import sys

ASSETS = os.path.join(os.path.dirname(__file__), "..", "..", "assets")

KINDS = ["wood", "stone", "sstone", "ice", "block", "sblock", "icewood", "btriangle", "squre", "kice",
         "ktriangl", "bice", "sice", "coco", "piller", "blockline", "box", "tipanu", "cross", "troly",
         "wheels", "trianglebox", "spiller"]
SLOT_SOUNDS = ["wood", "stone", "ice", "metal"]        # material slot -> sound family
SLOT_MATERIALS = ["Wood", "Stone", "Ice", "Iron"]
SLOT_DEBRIS = ["wood", "stone", "ice", "block"]

GROUND_TOP = -4.5
BIRDS = "Prefabs/GameWorld/Characters/Birds/"
PIGS = "Prefabs/GameWorld/Characters/Pigs/"
STRUCTURES = "Prefabs/GameWorld/Structures/"

# Map 0. Positions are world units; the structure anchor sits on the ground.
MAP0 = [
    {"birds": ["BirdRed", "BirdRed", "BirdRed"], "structures": ["HutWood"],
     "pigs": [("BasicSmall", (6.0, GROUND_TOP + 0.23)), ("BasicSmall", (7.3, GROUND_TOP + 0.23))],
     "anchor": (6.0, GROUND_TOP), "sling": (-8.5, GROUND_TOP + 0.85)},
    {"birds": ["BirdRed", "BirdRed", "BirdBlue"], "structures": ["TwinHuts"],
     "pigs": [("BasicSmall", (5.2, GROUND_TOP + 0.23)), ("BasicSmall", (6.8, GROUND_TOP + 0.23)),
              ("BasicMedium", (6.0, GROUND_TOP + 2.63))],
     "anchor": (6.0, GROUND_TOP), "sling": (-8.5, GROUND_TOP + 0.85)},
    {"birds": ["BirdRed", "BirdYellow", "BirdRed", "BirdBlue"], "structures": ["TowerWoodIce"],
     "pigs": [("BasicSmall", (6.0, GROUND_TOP + 0.23)), ("BasicSmall", (6.0, GROUND_TOP + 1.45)),
              ("BasicMedium", (7.4, GROUND_TOP + 0.31))],
     "anchor": (6.0, GROUND_TOP), "sling": (-8.5, GROUND_TOP + 0.85)},
]


def need(path, ext):
    if not os.path.exists(os.path.join(ASSETS, path + ext)):
        sys.exit(f"missing asset: {path}{ext}")
    return path


def tpl(path):
    return {"template": need(path, ".json")}


def sprite(path):
    return need(path, ".svg")


def clip(path):
    return need(path, ".wav")


def level_definition(i, d):
    pig_anchors = [{"name": f"Pig{j}", "position": list(pos)} for j, (_, pos) in enumerate(d["pigs"])]
    birds = [tpl(BIRDS + b) for b in d["birds"]]
    return {
        "name": f"Level{i}", "active": i == 0,
        "components": [{
            "type": "LevelManager",
            "start_birdsPrefab": birds,
            "BirdsPrefab": birds,
            "EnemyPrefab": [tpl(STRUCTURES + s) for s in d["structures"]],
            "PigPrefab": [tpl(PIGS + p) for p, _ in d["pigs"]],
        }],
        "children": [
            {"name": "Info"},
            {"name": "StructureAnchor", "position": list(d["anchor"])},
            {"name": "PigAnchors", "children": pig_anchors},
            {"name": "SlingshotMarker", "position": list(d["sling"])},
        ],
    }


def backdrop(folder):
    layers = [("Sky", 0.0, 0), ("Clouds", 3.2, 1), ("Far", GROUND_TOP, 2), ("Near", GROUND_TOP, 3)]
    children = []
    for name, y, order in layers:
        for x in (-40, 0, 40):
            children.append({"name": f"{name}_{x}", "position": [x, y, 5],
                             "components": [{"type": "SpriteRenderer", "sprite": sprite(f"{folder}/{name}"),
                                             "sortingLayer": -10, "sortingOrder": order}]})
    return {"name": "Backdrop", "children": children}


def ground(folder):
    tiles = [{"name": f"GroundTile_{x}", "position": [x, 2, 0],  # local: the collider top
              "components": [{"type": "SpriteRenderer", "sprite": sprite(f"{folder}/Ground"),
                              "sortingLayer": -5}]} for x in (-80, -40, 0, 40, 80)]
    # Reaches far past the level's side limits (x = +-12.75) so nothing falls for ever.
    return {"name": "Ground", "position": [0, GROUND_TOP - 2, 0],
            "components": [{"type": "BoxCollider2D", "size": [200, 4],
                            "sharedMaterial": "PhysicsMaterials/Stone"}],
            "children": tiles}


def controller():
    return {
        "name": "GameWorld",
        "components": [
            {"type": "AudioSource", "playOnAwake": False},
            {"type": "GameWorldVorl",
             "_isSimulation": False, "_timesToGiveUp": 3, "_timeToResetLevel": 1, "_birdsAmounInARow": 5,
             "_clips": [clip("Sounds/level_start_0"), clip("Sounds/level_start_1")],
             "AddParent": {"ref": "AddParent"},
             "EnemyParent": [{"EnemyImage": [sprite(f"Sprites/Blocks/{k}_{i}") for i in range(4)]} for k in KINDS],
             "SoundclipParent": [{"Soundclip": [clip(f"Sounds/{SLOT_SOUNDS[slot(k)]}_damage_0"),
                                                clip(f"Sounds/{SLOT_SOUNDS[slot(k)]}_destroy"),
                                                clip(f"Sounds/{SLOT_SOUNDS[slot(k)]}_damage_1")]}
                                 for k in KINDS],
             "materialss": [need(f"PhysicsMaterials/{m}", ".json") for m in SLOT_MATERIALS],
             "partical": [tpl(f"Prefabs/GameWorld/Particles/Debris/Debris_{d}") for d in SLOT_DEBRIS],
             "hasFailed": False},
        ],
    }


_SHAPES = json.load(open(os.path.join(ASSETS, "Sprites/Blocks/shapes.json")))


def slot(kind):
    return _SHAPES[kind]["slot"]


def audio():
    return [
        {"name": "Music", "active": False,
         "components": [{"type": "AudioSource", "clip": clip("Sounds/music_level"), "loop": True}]},
        {"name": "SoundManager", "components": [{"type": "SoundManager", "AudioPrefab": {"ref": "Music"}}]},
        {"name": "AudioManager", "children": [
            {"name": "EffectSource", "components": [{"type": "AudioSource", "playOnAwake": False}]},
            {"name": "LaunchSource", "components": [{"type": "AudioSource", "playOnAwake": False}]}],
         "components": [{"type": "AudioManager",
                         "m_SoundAudioSource": {"ref": "AudioManager/EffectSource"},
                         "m_Lounch": {"ref": "AudioManager/LaunchSource"},
                         "m_MusicClip": clip("Sounds/music_level"),
                         "m_LaunchSound": clip("Sounds/sling_launch"),
                         "m_SlingSound": clip("Sounds/sling_stretch"),
                         "m_GameOverSound": clip("Sounds/level_failed"),
                         "m_PopupSound": clip("Sounds/ui_click"),
                         "m_ButtonClickSound": clip("Sounds/ui_click")}]},
        {"name": "AudioControllerVorl",
         "components": [{"type": "AudioSource", "playOnAwake": False}, {"type": "AudioControllerVorl"}]},
    ]


def screens():
    panels = [{"name": n, "active": False} for n in
              ("GameoverPanel", "LevelCompletePanel", "blackPanel", "RewardedPanel")]
    return [
        {"name": "UI", "children": panels},
        {"name": "GameoverScript", "components": [{"type": "GameoverScript", "GameoverPanel": {"ref": "UI/GameoverPanel"}}]},
        {"name": "LevelCompleteScript", "components": [{"type": "LevelCompleteScript",
                                                        "LevelCompletePanel": {"ref": "UI/LevelCompletePanel"}}]},
        {"name": "PlayingScript", "components": [{"type": "PlayingScript", "blackPanel": {"ref": "UI/blackPanel"}}]},
        {"name": "rewardedAd", "components": [{"type": "rewardedAd", "panel": {"ref": "UI/RewardedPanel"}}]},
        {"name": "NewLevelScript", "components": [{"type": "NewLevelScript"}]},
        {"name": "NewParentScript", "components": [{"type": "NewParentScript"}]},
        {"name": "NewLevelSelectParent", "components": [{"type": "NewLevelSelectParent",
                                                         "Levels": [{"ref": "Maps/Map0"}]}]},
        {"name": "ScoreHud", "components": [{"type": "ScoreHud"}]},
    ]


def main():
    maps = {"name": "Maps", "children": [{
        "name": "Map0", "children": [
            {"name": "LevelBG"},
            {"name": "Levels", "children": [level_definition(i, d) for i, d in enumerate(MAP0)]}]}]}
    objects = [
        {"name": "Camera", "position": [0, -1, -10],
         "components": [{"type": "Camera", "orthographicSize": 5.79, "backgroundColor": [0.36, 0.22, 0.12, 1]},
                        {"type": "GameplayCameraVorl", "_dampTime": 2, "_maxWidth": 25.5}]},
        backdrop("Sprites/Backdrops/Map0"),
        ground("Sprites/Backdrops/Map0"),
        {"name": "Blocks"}, {"name": "Pigs"}, {"name": "Birds"}, {"name": "Platforms"},
        {"name": "AddParent"},
        controller(),
        maps,
    ] + audio() + screens()
    out = os.path.join(ASSETS, "Scenes", "HomeScene.json")
    with open(out, "w") as f:
        json.dump({"scene": {"objects": objects}}, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))


if __name__ == "__main__":
    main()
