"""The screens of the splash scene and of the home scene: panels, buttons, map cards,
level grids, result panels. Imported by make_home_scene.py and make_splash_scene.py.
Sizes are pixels of the 1280 x 720 reference screen, y up."""
import os
import sys

ASSETS = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
UI = "Sprites/UI/"
MAP_NAMES = ["Meadow", "Sunset Canyon", "Glacier"]
TILES_PER_ROW = 5
# The test network's units; a port puts its real advert units here.
AD_UNITS = {"bannerUnit": "test-banner", "interstitialUnit": "test-interstitial", "rewardedUnit": "test-rewarded"}

INK = [0.13, 0.08, 0.05, 1]      # outlines of light text
CREAM = [1, 0.97, 0.88, 1]
BROWN = [0.42, 0.24, 0.1, 1]     # text on the cream boards


def ui_sprite(name):
    path = UI + name
    if not os.path.exists(os.path.join(ASSETS, path + ".svg")):
        sys.exit(f"missing asset: {path}.svg")
    return path


def rect(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return rect((0, 0), (0, 0), (0, 0), (1, 1))


def image(name=None, color=None, raycast=True, aspect=False):
    c = {"type": "Image"}
    if name:
        c["sprite"] = ui_sprite(name)
    if color:
        c["color"] = color
    if not raycast:
        c["raycastTarget"] = False
    if aspect:
        c["preserveAspect"] = True
    return c


def text(s, size, font="title", color=None, outline=0.0, align="center", shadow=False):
    c = {"type": "Text", "text": s, "font": font, "fontSize": size, "alignment": align, "wrap": False,
         "color": color or [1, 1, 1, 1], "raycastTarget": False}
    if outline:
        c["outlineWidth"] = outline
        c["outlineColor"] = INK
    if shadow:
        c["shadowOffset"] = [2, -3]
        c["shadowColor"] = [0, 0, 0, 0.35]
    return c


def click(target, component, operation, argument=None):
    action = {"target": {"ref": target}, "component": component, "operation": operation}
    if argument is not None:
        action["argument"] = argument
    return {"type": "Button", "onClick": action}


def obj(name, components=(), children=(), active=True):
    o = {"name": name, "components": list(components)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def label(name, s, pos, size, box=(400, 60), **kw):
    return obj(name, [rect(pos, box), text(s, size, **kw)])


def icon(name, sprite_name, size=56, pos=(0, 3)):
    return obj(name, [rect(pos, (size, size)), image(sprite_name, raycast=False)])


def round_button(name, colour, icon_name, pos, target, component, operation, argument=None, size=96,
                 amin=(0.5, 0.5), caption=None, extra=()):
    children = [icon("Icon", icon_name, size * 0.6)] if icon_name else []
    children += list(extra)
    if caption:
        # No wider than needed: a corner button's caption box stays on the screen.
        children.append(label("Caption", caption, (0, -size * 0.5 - 16), 20, (size + 70, 30), outline=2))
    return obj(name, [rect(pos, (size, size), amin), image(f"Button_round_{colour}"),
                      click(target, component, operation, argument)], children)


def wide_button(name, colour, caption, pos, target, component, operation, argument=None, size=(280, 88),
                icon_name=None, font_size=34):
    children = [label("Label", caption, (0 if not icon_name else 24, 6), font_size, (size[0] - 20, 60),
                      outline=2.5)]
    if icon_name:
        children.append(icon("Icon", icon_name, 48, (-size[0] * 0.5 + 44, 6)))
    return obj(name, [rect(pos, size), image(f"Button_wide_{colour}"),
                      click(target, component, operation, argument)], children)


def ribbon(title, pos=(0, 250), width=520):
    return obj("Ribbon", [rect(pos, (width, width * 110 / 520)), image("Ribbon", raycast=False)],
               [label("Title", title, (0, 8), 36, (width - 140, 60), outline=2.5, shadow=True)])


def board(name, size, children, pos=(0, -10)):
    return obj(name, [rect(pos, size), image("Panel")], children)


def dimmer(name="Dim", alpha=0.6):
    # Takes every press, so nothing behind a screen can be clicked through it.
    return obj(name, [stretch(), image(color=[0, 0, 0, alpha])])


def canvas(name, order, children):
    # The menus fit on any screen: whatever shape it has, the whole 1280 x 720 layout shows.
    return obj(name, [{"type": "Canvas", "sortingOrder": order},
                      {"type": "CanvasScaler", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1},
                      {"type": "CanvasScalerScript", "is1125_0_ScaleChange": True, "is1536_1_ScaleChange": True,
                       "IsPortrait": False, "NormalScal": 1, "FitOtherShapes": True}],
               children)


def panel(name, children, components=(), active=False):
    return obj(name, [{"type": "Panel"}, stretch()] + list(components), children, active)


def menu_back():
    # The menus have their own backdrop: the level's map root is hidden behind them.
    return obj("Back", [stretch(), {"type": "Image", "sprite": "Sprites/Title/SplashBack", "raycastTarget": False}])


def loading_panel():
    return panel("LoadPanel", [
        dimmer("Dim", 0.82),
        obj("Spinner", [rect((0, 20), (110, 110)), image("Spinner", raycast=False),
                        {"type": "RotateScript", "Speed": -240}]),
        label("Text", "Loading...", (0, -80), 34, outline=2.5),
    ])


def ad_manager(game=None):
    c = dict({"type": "ADManager", "BannerPosition": 1, "TestADS": True}, **AD_UNITS)
    if game:
        c["game"] = {"ref": game}
    return obj("ADManager", [c])


# ------------------------------------------------------------------ home scene

def home_panel():
    return panel("HomePanel", [
        menu_back(),
        obj("Logo", [rect((0, 160), (820, 246)), image(None, raycast=False, aspect=True) |
                     {"sprite": "Sprites/Title/Logo"}]),
        label("Tagline", "Pull, aim, topple!", (0, 20), 30, outline=2.5, shadow=True),
        round_button("PlayButton", "green", "Icon_play", (0, -120), "HomeScript", "HomeScript", "play", size=170,
                     caption=None),
        label("PlayLabel", "Play", (0, -232), 36, outline=3, shadow=True),
        round_button("SoundButton", "blue", None, (90, 90), "HomeScript", "HomeScript", "Sound",
                     amin=(0, 0), caption="Sound",
                     extra=[icon("SoundOn", "Icon_sound_on", 58), icon("SoundOff", "Icon_sound_off", 58)]),
        round_button("ShareButton", "orange", "Icon_share", (210, 90), "HomeScript", "HomeScript", "Share",
                     amin=(0, 0), caption="Share"),
        round_button("ResetButton", "red", "Icon_reset", (-100, 90), "HomeScript", "HomeScript", "ResetDatabase",
                     amin=(1, 0), caption="Reset progress"),
    ])


def reset_confirm_panel():
    # Over the home screen: nothing is wiped until the player says so a second time.
    return panel("ResetConfirmPanel", [
        dimmer("Dim", 0.5),
        board("Board", (600, 440), [
            obj("Warning", [rect((0, 88), (96, 96)), image("Icon_reset", raycast=False)]),
            label("Message", "Reset all progress?", (0, 15), 34, color=BROWN),
            label("Hint", "Stars, scores and unlocked levels are lost", (0, -25), 22, (540, 40), font="body",
                  color=BROWN),
            wide_button("ConfirmButton", "red", "Reset", (-118, -108), "HomeScript", "HomeScript", "ConfirmReset",
                        size=(200, 70), font_size=28),
            wide_button("CancelButton", "grey", "Cancel", (118, -108), "HomeScript", "HomeScript", "CancelReset",
                        size=(200, 70), font_size=28),
        ]),
        ribbon("Reset progress", (0, 190)),
    ])


def difficulty_panel():
    def choice(name, badge, title, caption, x, normal):
        # The caption wraps inside its half of the board's cream area.
        return obj(name, [rect((x, 25), (170, 170)), image(badge), click("HomeScript", "HomeScript",
                                                                         "ChooseDifficulty", normal)],
                   [label("Label", title, (0, -112), 38, (230, 60), color=BROWN),
                    obj("Caption", [rect((0, -160), (230, 56)),
                                    text(caption, 20, font="body", color=BROWN, align="top") | {"wrap": True}])])
    return panel("DifficultySelectPanel", [
        menu_back(),
        dimmer("Dim", 0.35),
        board("Board", (640, 480), [
            choice("NormalButton", "Badge_normal", "Normal", "Normal: one extra bird in every level", -150, True),
            choice("HardButton", "Badge_hard", "Hard", "Hard: only the birds the level gives you", 150, False),
        ]),
        ribbon("Choose difficulty", (0, 238)),
        round_button("BackButton", "blue", "Icon_back", (80, 80), "HomeScript", "HomeScript", "BackDifficulty",
                     amin=(0, 0)),
    ])


def map_card(i, count):
    x = (i - (count - 1) / 2) * 400
    stars = obj("Stars", [rect((-100, -94), (120, 36))],
                [obj(f"Star{k}", [rect((k * 38 - 38, 0), (34, 34)), image("Star_small_empty", raycast=False)])
                 for k in range(3)])
    content = obj("Content", [stretch()], [
        label("Name", MAP_NAMES[i % len(MAP_NAMES)], (0, -56), 28, (330, 40), outline=2.5),
        obj("ScoreBack", [rect((70, -94), (170, 36)), image("ScoreBack", raycast=False)]),
        label("HighScore", "0", (70, -93), 24, (160, 34), outline=2),
        stars,
    ])
    lock = obj("Lock", [rect((0, 10), (96, 96)), image("Icon_lock", raycast=False)], active=False)
    base = f"Screens/NewlevelPanel/Maps/Map{i}"
    return obj(f"Map{i}", [
        rect((x, -10), (360, 240)), image(f"MapCard_{i % 3}_locked"),
        {"type": "Button", "transition": "tint",
         "onClick": {"target": None, "component": "MapSelect", "operation": "Selected", "argument": i}},
        {"type": "MapSelect", "HighScore": {"ref": base + "/Content/HighScore"},
         "LevelFill": [ui_sprite(f"MapCard_{i % 3}"), ui_sprite(f"MapCard_{i % 3}_locked")],
         "Star": {"ref": base + "/Content/Stars"}},
    ], [content, lock])


def map_panel(count):
    return panel("NewlevelPanel", [
        menu_back(),
        ribbon("Choose a map", (0, 270)),
        obj("Maps", [rect((0, 0), (1280, 300))], [map_card(i, count) for i in range(count)]),
        round_button("BackButton", "blue", "Icon_back", (80, 80), "NewLevelScript", "NewLevelScript", "Back",
                     amin=(0, 0)),
    ])


def level_tile(m, j, levels):
    rows = (levels + TILES_PER_ROW - 1) // TILES_PER_ROW
    row, col = divmod(j, TILES_PER_ROW)
    in_row = min(TILES_PER_ROW, levels - row * TILES_PER_ROW)
    x = (col - (in_row - 1) / 2) * 160
    y = ((rows - 1) / 2 - row) * 170
    base = f"Screens/NewParentPanel/Grid{m}/Tiles/Level{j}"
    stars = obj("Stars", [rect((0, -34), (100, 30))],
                [obj(f"Star{k}", [rect((k * 32 - 32, 0), (28, 28)), image("Star_small_empty", raycast=False)])
                 for k in range(3)])
    return obj(f"Level{j}", [
        rect((x, y), (120, 120)), image("LevelTile_locked"),
        {"type": "Button", "onClick": {"target": None, "component": "LevelSelect", "operation": "Selected",
                                       "argument": j}},
        {"type": "LevelSelect", "Star": {"ref": base + "/Stars"}},
    ], [
        obj("Number", [rect((0, 12), (110, 70)), text(str(j + 1), 52, color=[0.83, 0.58, 0.25, 1])]),
        stars,
        obj("Lock", [rect((0, -34), (40, 40)), image("Icon_lock", raycast=False)]),
    ])


def grid(m, levels):
    return obj(f"Grid{m}", [stretch()], [
        obj("Tiles", [rect((0, -20), (900, 400))], [level_tile(m, j, levels) for j in range(levels)]),
        ribbon(MAP_NAMES[m % len(MAP_NAMES)], (0, 270)),
    ], active=m == 0)


def grid_panel(levels_per_map):
    return panel("NewParentPanel", [menu_back()] + [grid(m, n) for m, n in enumerate(levels_per_map)] + [
        round_button("BackButton", "blue", "Icon_back", (80, 80), "NewParentScript", "NewParentScript", "Back",
                     amin=(0, 0)),
    ])


def playing_panel():
    return panel("PlayingPanel", [
        round_button("PauseButton", "orange", "Icon_pause", (64, -64), "PlayingScript", "PlayingScript", "Pause",
                     size=84, amin=(0, 1)),
        obj("TapHint", [rect((0, -150), (900, 70), (0.5, 1)),
                        text("Tap while it flies!", 44, outline=3, shadow=True)], active=False),
    ])


def button_row(names, y=-150, spacing=130):
    count = len(names)
    out = []
    for k, (name, colour, icon_name, target, op) in enumerate(names):
        out.append(round_button(name, colour, icon_name, ((k - (count - 1) / 2) * spacing, y), target, target, op,
                                size=104))
    return out


def pause_panel():
    return panel("PausePanel", [
        dimmer("Dim", 0.55),
        board("Board", (600, 480), [
            wide_button("ResumeButton", "green", "Resume", (0, 110), "PauseScript", "PauseScript", "Resume",
                        icon_name="Icon_play"),
        ] + button_row([("RestartButton", "orange", "Icon_restart", "PauseScript", "Restart"),
                        ("LevelButton", "blue", "Icon_levels", "PauseScript", "Level"),
                        ("HomeButton", "blue", "Icon_home", "PauseScript", "Home")], y=-5, spacing=140) + [
            # Inside the board's cream area (down to y -203), clear of its frame.
            round_button("SoundButton", "blue", None, (0, -125), "PauseScript", "PauseScript", "Sound", size=72,
                         extra=[icon("SoundOn", "Icon_sound_on", 44), icon("SoundOff", "Icon_sound_off", 44)]),
        ]),
        ribbon("Paused", (0, 220)),
    ])


def gameover_panel():
    return panel("GameoverPanel", [
        board("Board", (600, 420), [
            label("Message", "The pigs held out!", (0, 70), 38, color=BROWN),
            label("Hint", "Try another angle.", (0, 20), 24, font="body", color=BROWN),
        ] + button_row([("LevelButton", "blue", "Icon_levels", "GameoverScript", "Level"),
                        ("RestartButton", "green", "Icon_restart", "GameoverScript", "Restart"),
                        ("HomeButton", "blue", "Icon_home", "GameoverScript", "Home")], y=-100, spacing=150)),
        ribbon("Level failed", (0, 210)),
    ], [image(color=[0, 0, 0, 0])])


def level_complete_panel():
    def star(k):
        size = 130 if k == 1 else 110
        return obj(f"Star{k}", [rect(((k - 1) * 135, 95 + (18 if k == 1 else 0)), (size, size)),
                                image("Star_empty", raycast=False)], active=False)
    return panel("LevelCompletePanel", [
        board("Board", (640, 470), [
            obj("Stars", [rect((0, 0), (420, 160))], [star(k) for k in range(3)]),
            label("ScoreLabel", "Score", (0, 10), 26, color=BROWN),
            label("Score", "0", (0, -32), 50, outline=3, shadow=True),
        ] + button_row([("LevelButton", "blue", "Icon_levels", "LevelCompleteScript", "Level"),
                        ("RestartButton", "orange", "Icon_restart", "LevelCompleteScript", "Restart"),
                        ("NextButton", "green", "Icon_next", "LevelCompleteScript", "Next"),
                        ("HomeButton", "blue", "Icon_home", "LevelCompleteScript", "Home")], y=-140, spacing=130)),
        ribbon("Level complete!", (0, 236)),
    ], [image(color=[0, 0, 0, 0])])


def rewarded_panel():
    # The board's cream area spans x -272..272 and y -186..193 (the ribbon covers it above 145).
    return panel("RewardedPanel", [
        dimmer("Dim", 0.5),
        board("Board", (600, 440), [
            obj("Video", [rect((0, 88), (96, 96)), image("Icon_video", raycast=False)]),
            label("Message", "Watch an advert", (0, 15), 34, color=BROWN),
            label("Hint", "and get one more bird", (0, -25), 24, font="body", color=BROWN),
            wide_button("WatchButton", "green", "Watch", (-118, -108), "rewardedAd", "rewardedAd", "watchAd",
                        size=(200, 70), font_size=28),
            wide_button("DeclineButton", "grey", "No thanks", (118, -108), "rewardedAd", "rewardedAd",
                        "DontwatchAd", size=(200, 70), font_size=28),
        ]),
        ribbon("Continue?", (0, 190)),
    ])


def home_screens(levels_per_map):
    """The canvas with every screen of the home scene, then the screen components."""
    maps = len(levels_per_map)
    ui = canvas("Screens", 10, [
        playing_panel(),
        panel("blackPanel", [], [image(color=[0, 0, 0, 0.35])]),
        home_panel(),
        reset_confirm_panel(),
        difficulty_panel(),
        map_panel(maps),
        grid_panel(levels_per_map),
        pause_panel(),
        gameover_panel(),
        level_complete_panel(),
        rewarded_panel(),
        loading_panel(),
    ])
    star_fill = [ui_sprite("Star_small_full"), ui_sprite("Star_small_empty")]
    return [
        ui,
        ad_manager("GameWorld"),
        obj("HomeScript", [{"type": "HomeScript", "HomePanel": {"ref": "Screens/HomePanel"},
                            "DifficultySelectPanel": {"ref": "Screens/DifficultySelectPanel"},
                            "SoundButton": {"ref": "Screens/HomePanel/SoundButton"},
                            "ResetConfirmPanel": {"ref": "Screens/ResetConfirmPanel"},
                            "parent": {"ref": "NewLevelSelectParent"}}]),
        obj("LoadingScript", [{"type": "LoadingScript", "LoadPanel": {"ref": "Screens/LoadPanel"}}]),
        obj("PullHand", [{"type": "SpriteRenderer", "sprite": "Sprites/Effects/Hand", "sortingLayer": 10}],
            active=False) | {"scale": [1.4, 1.4, 1]},
        obj("FirstSteps", [{"type": "FirstSteps", "PullHand": {"ref": "PullHand"},
                            "TapHint": {"ref": "Screens/PlayingPanel/TapHint"}}]),
        obj("GameoverScript", [{"type": "GameoverScript", "GameoverPanel": {"ref": "Screens/GameoverPanel"}}]),
        obj("LevelCompleteScript", [{
            "type": "LevelCompleteScript", "LevelCompletePanel": {"ref": "Screens/LevelCompletePanel"},
            "Star": {"ref": "Screens/LevelCompletePanel/Board/Stars"},
            "Score": {"ref": "Screens/LevelCompletePanel/Board/Score"},
            "StarFill": [ui_sprite("Star_full"), ui_sprite("Star_empty")],
            "NextButton": {"ref": "Screens/LevelCompletePanel/Board/NextButton"}}]),
        obj("PlayingScript", [{"type": "PlayingScript", "PlayingPanel": {"ref": "Screens/PlayingPanel"},
                               "GameController": {"ref": "HudCanvas"},
                               "blackPanel": {"ref": "Screens/blackPanel"}},
                              {"type": "GameScript"}]),
        obj("PauseScript", [{"type": "PauseScript", "PausePanel": {"ref": "Screens/PausePanel"},
                             "SoundButton": {"ref": "Screens/PausePanel/Board/SoundButton"}}]),
        obj("rewardedAd", [{"type": "rewardedAd", "panel": {"ref": "Screens/RewardedPanel"}}]),
        obj("NewLevelScript", [{"type": "NewLevelScript", "NewlevelPanel": {"ref": "Screens/NewlevelPanel"},
                                "Maps": {"ref": "Screens/NewlevelPanel/Maps"},
                                "DifficultySelectPanel": {"ref": "Screens/DifficultySelectPanel"},
                                "StarFill": star_fill}]),
        obj("NewParentScript", [{"type": "NewParentScript", "NewParentPanel": {"ref": "Screens/NewParentPanel"},
                                 "Panel": [{"ref": f"Screens/NewParentPanel/Grid{m}"} for m in range(maps)],
                                 "StarFill": star_fill,
                                 "NumberFill": [ui_sprite("LevelTile"), ui_sprite("LevelTile_locked")]}]),
        obj("NewLevelSelectParent", [{"type": "NewLevelSelectParent",
                                      "Levels": [{"ref": f"Maps/Map{m}"} for m in range(maps)]}]),
    ]


def with_screens(objects):
    """Gives each map root its NewLevelSelectScript and starts the in-level score hidden."""
    for o in objects:
        if o["name"] == "Maps":
            for root in o["children"]:
                defs = next(c for c in root["children"] if c["name"] == "Levels")["children"]
                root.setdefault("components", []).append({
                    "type": "NewLevelSelectScript",
                    "LevelBG": [{"ref": f"Maps/{root['name']}/Levels/{d['name']}"} for d in defs]})
        if o["name"] == "HudCanvas":
            o["active"] = False
    return objects


def levels_per_map(objects):
    maps = next(o for o in objects if o["name"] == "Maps")
    return [len(next(c for c in r["children"] if c["name"] == "Levels")["children"]) for r in maps["children"]]


# ------------------------------------------------------------------ splash scene

def splash_scene():
    # Shown from the start (SplashUI shows them again), so that the very first frame drawn,
    # before any script has run, is already the splash.
    ui = canvas("Screens", 10, [
        panel("SplashPanel", [
            obj("Back", [stretch(), {"type": "Image", "sprite": "Sprites/Title/SplashBack", "raycastTarget": False}]),
        ], active=True),
        obj("Title", [rect((0, 30), (900, 270)), {"type": "Image", "sprite": "Sprites/Title/Logo",
                                                  "preserveAspect": True, "raycastTarget": False}]),
        loading_panel(),
    ])
    return {"scene": {"objects": [
        ui,
        ad_manager(),
        obj("SpalshScript", [{"type": "SpalshScript", "SplashPanel": {"ref": "Screens/SplashPanel"},
                              "Title": {"ref": "Screens/Title"}}]),
        obj("LoadingSceneScript", [{"type": "LoadingSceneScript", "LoadPanel": {"ref": "Screens/LoadPanel"}}]),
    ]}}
