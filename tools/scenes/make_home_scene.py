#!/usr/bin/env python3
"""Writes OUT/Scenes/HomeScene.json (OUT, its one argument, stands for assets/): the play
field, the level controller with its authored arrays, the map roots with their level
definitions, and the holders of the screens. It refuses to write a scene that names a
template, sprite or clip missing from the repository's assets/."""
import json
import os
import sys

import levels

ASSETS = os.path.join(os.path.dirname(__file__), "..", "..", "assets")

KINDS = ["wood", "stone", "sstone", "ice", "block", "sblock", "icewood", "btriangle", "squre", "kice",
         "ktriangl", "bice", "sice", "coco", "piller", "blockline", "box", "tipanu", "cross", "troly",
         "wheels", "trianglebox", "spiller"]
SLOT_SOUNDS = ["wood", "stone", "ice", "metal"]        # material slot -> sound family
SLOT_MATERIALS = ["Wood", "Stone", "Ice", "Iron"]
SLOT_DEBRIS = ["wood", "stone", "ice", "block"]

GROUND_TOP = levels.GROUND_TOP
BIRDS = "Prefabs/GameWorld/Characters/Birds/"
PIGS = "Prefabs/GameWorld/Characters/Pigs/"
STRUCTURES = "Prefabs/GameWorld/Structures/"

# The slingshot stands at the same place in every level (the bird area of the input is on it).
MAP0 = [{"sling": levels.SLING}]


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


# Backdrop layers and their parallax speeds: a negative speed makes a layer follow the
# camera by |speed| x the physics step (1/60 s) of its move, so distant layers lag.
BACKDROP_LAYERS = [("Sky", -7.0, 0, -54.0), ("Clouds", 3.2, 1, -42.0), ("Far", GROUND_TOP, 2, -27.0),
                   ("Near", GROUND_TOP, 3, -12.0)]


def backdrop(folder):
    children = []
    for name, y, order, speed in BACKDROP_LAYERS:
        tiles = [{"name": f"{name}_{x}", "position": [x, y, 5],
                  "components": [{"type": "SpriteRenderer", "sprite": sprite(f"{folder}/{name}"),
                                  "sortingLayer": -10, "sortingOrder": order}]} for x in (-40, 0, 40)]
        children.append({"name": name, "components": [{"type": "VLParallaxLayer", "_speed": speed}],
                         "children": tiles})
    return {"name": "Backdrop", "children": children}


# The input handler, the bird area around the selection point of the map's slingshot,
# and the score display in the top-right corner.
def play_input():
    sling = MAP0[0]["sling"]
    select = (sling[0] - 0.15, sling[1] + 0.8, -1)  # in front of the slingshot's trigger, which would take the press
    return [
        {"name": "HUD", "components": [{"type": "HUD", "_zoomSpeed": 24, "_dragSpeed": 30,
                                         "_scoreDisplay": {"ref": "HudCanvas/ScoreText"},
                                         "zoomModifierSpeed": 1}]},
        {"name": "BirdArea", "position": list(select),
         "components": [{"type": "CircleCollider2D", "radius": round(1.1 * levels.field.BIRD_SCALE, 3), "isTrigger": True},
                        {"type": "AreaScript"}]},
        {"name": "HudCanvas", "components": [
            {"type": "Canvas", "sortingOrder": 5},
            {"type": "CanvasScaler", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
            {"type": "CanvasScalerScript", "is1125_0_ScaleChange": True, "is1536_1_ScaleChange": True,
             "IsPortrait": False, "NormalScal": 0.5}],
         "children": [
            {"name": "ScoreLabel", "components": [
                {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                 "anchoredPosition": [-28, -14], "sizeDelta": [300, 30]},
                {"type": "Text", "text": "SCORE", "font": "title", "fontSize": 22, "alignment": "right",
                 "wrap": False, "color": [1, 1, 1, 0.9], "outlineWidth": 1.5, "outlineColor": [0.1, 0.12, 0.2, 1]}]},
            {"name": "ScoreText", "components": [
                {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                 "anchoredPosition": [-28, -40], "sizeDelta": [300, 56]},
                {"type": "Text", "text": "0", "font": "title", "fontSize": 48, "alignment": "right",
                 "wrap": False, "color": [1, 1, 1, 1], "outlineWidth": 3, "outlineColor": [0.1, 0.12, 0.2, 1],
                 "shadowOffset": [2, -3], "shadowColor": [0, 0, 0, 0.35]}]}]},
    ]


def ground():
    # Reaches far past the level's side limits (x = +-12.75) so nothing falls for ever.
    # Its tiles belong to each map's look (levels.py).
    return {"name": "Ground", "position": [0, GROUND_TOP - 2, 0],
            "components": [{"type": "BoxCollider2D", "size": [200, 4],
                            "sharedMaterial": "PhysicsMaterials/Stone"}]}


# The next bird is called once nothing of the structure moves faster than CALM[1] units/s
# (a block still coming down moves at several), at most CALM[0] s after the last bird's death.
CALM = (3.0, 0.5)


def controller():
    return {
        "name": "GameWorld",
        "components": [
            {"type": "AudioSource", "playOnAwake": False},
            {"type": "GameWorldVorl",
             "_isSimulation": False, "_timesToGiveUp": 3, "_timeToResetLevel": 1, "_birdsAmounInARow": 5,
             "_calmWait": CALM[0], "_calmSpeed": CALM[1],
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
        # Started by the SoundManager, which follows the switch and the screen shown.
        {"name": "Music", "active": False,
         "components": [{"type": "AudioSource", "clip": clip("Sounds/music_home"), "loop": True,
                         "playOnAwake": False}]},
        {"name": "SoundManager", "components": [{"type": "SoundManager", "AudioPrefab": {"ref": "Music"},
                                                 "HomeMusic": clip("Sounds/music_home"),
                                                 "LevelMusic": clip("Sounds/music_level")}]},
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
                         "m_ButtonClickSound": clip("Sounds/ui_click"),
                         "m_LevelCompleteSound": clip("Sounds/level_complete"),
                         "m_StarSounds": [clip(f"Sounds/ui_star_{i}") for i in (1, 2, 3)],
                         "m_AdvertSound": clip("Sounds/advert_chime")}]},
        {"name": "AudioControllerVorl",
         "components": [{"type": "AudioSource", "playOnAwake": False}, {"type": "AudioControllerVorl"}]},
    ]


# ---- screens (menus, in-level screen, results, adverts): see screens_ui.py ----
sys.path.insert(0, os.path.dirname(__file__))
import screens_ui  # noqa: E402


def screens(objects):
    return screens_ui.home_screens(screens_ui.levels_per_map(objects)) + [
        {"name": "ScoreHud", "components": [{"type": "ScoreHud",
                                              "_scorePopup": tpl("Prefabs/GameWorld/Particles/ScorePopup")}]},
    ]
# ---- end of screens ----


def main():
    maps = levels.map_roots(tpl, lambda folder: [backdrop(folder), levels.ground_tiles(folder, sprite)])
    objects = [
        {"name": "Camera", "position": list(levels.field.CAMERA_POSITION),
         "components": [{"type": "Camera", "orthographicSize": levels.field.CAMERA_SIZE,
                         "backgroundColor": [0.36, 0.22, 0.12, 1]},
                        {"type": "GameplayCameraVorl", "_dampTime": 2, "_maxWidth": 25.5},
                        {"type": "CameraShake"}]},
        ground(),
        {"name": "Blocks"}, {"name": "Pigs"}, {"name": "Birds"}, {"name": "Platforms"},
        {"name": "AddParent"},
        controller(),
        maps,
    ] + play_input() + audio()
    objects = screens_ui.with_screens(objects + screens(objects))
    out = os.path.join(OUT, "Scenes", "HomeScene.json")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w") as f:
        json.dump({"scene": {"objects": objects}}, f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} OUT   (OUT stands for assets/: writes OUT/Scenes/HomeScene.json)")
    OUT = sys.argv[1]
    main()
