#!/usr/bin/env python3
"""Writes OUT/Scenes/Splash.json (OUT, its one argument, stands for assets/): the title
screen shown for two seconds at start-up, its loading overlay and the advertising manager."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import screens_ui  # noqa: E402


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} OUT   (OUT stands for assets/)")
    out = os.path.join(sys.argv[1], "Scenes", "Splash.json")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w") as f:
        json.dump(screens_ui.splash_scene(), f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))


if __name__ == "__main__":
    main()
