#!/usr/bin/env python3
"""Writes assets/Scenes/Splash.json: the title screen shown for two seconds at start-up,
its loading overlay and the advertising manager. Run from the repository root."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import screens_ui  # noqa: E402


def main():
    out = os.path.join(screens_ui.ASSETS, "Scenes", "Splash.json")
    with open(out, "w") as f:
        json.dump(screens_ui.splash_scene(), f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))


if __name__ == "__main__":
    main()
