#!/usr/bin/env python3
"""Every generator of the files under assets/, in the order their inputs need.

    tools/regen.py OUT [NAME...]          run the generators (all, or those named) into OUT,
                                          which stands for assets/ (tools/regen.py assets
                                          regenerates in place)
    tools/regen.py --check [NAME...]      run them into a fresh temporary folder and compare
                                          every file written with the committed one, byte
                                          for byte; exit 1 on any difference
    tools/regen.py --list                 the generators' names

Each generator takes one argument, the folder that stands for assets/, and writes its
files at the same paths under it. What a generator reads (block shapes, templates a
scene names) it reads from the repository's assets/, so each one is checked on its own.
--sfxgen PATH names the built sound generator (default build/tools/sfxgen/sfxgen).
"""
import filecmp
import os
import subprocess
import sys
import tempfile

TOOLS = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(TOOLS)
ASSETS = os.path.join(REPO, "assets")


def py(script):
    return lambda out, sfxgen: [sys.executable, os.path.join(TOOLS, script), out]


# name -> (the command line for an output folder, the folders of assets/ it alone
# writes: a committed file there that it no longer writes is stale). A generator's
# inputs come before it.
GENERATORS = {
    "blocks": (py("art/blocks.py"), ["Sprites/Blocks"]),
    "ui": (py("art/ui.py"), ["Sprites/UI"]),
    "birds": (py("art/characters/run_birds.py"), ["Sprites/Birds"]),
    "pigs": (py("art/characters/run_pigs.py"), ["Sprites/Pigs"]),
    "particles": (py("art/characters/particles.py"), ["Sprites/Particles"]),
    "slingshot": (py("art/characters/sling.py"), ["Sprites/Slingshot"]),
    "title": (py("art/characters/title.py"), ["Sprites/Title"]),
    "effects": (py("art/effects.py"), ["Sprites/Effects"]),
    "backdrop0": (py("art/characters/map0.py"), ["Sprites/Backdrops/Map0"]),
    "backdrop1": (py("art/characters/map1.py"), ["Sprites/Backdrops/Map1"]),
    "backdrop2": (py("art/characters/map2.py"), ["Sprites/Backdrops/Map2"]),
    "terrain": (py("art/terrain.py"), ["Sprites/Terrain"]),
    "templates": (py("assets/gen_assets.py"), ["PhysicsMaterials", "Prefabs/GameWorld/Blocks"]),
    "structures": (py("levels/make_structures.py"), ["Prefabs/GameWorld/Structures"]),
    "home-scene": (py("scenes/make_home_scene.py"), []),
    "splash-scene": (py("scenes/make_splash_scene.py"), []),
    "sounds": (lambda out, sfxgen: [sfxgen, os.path.join(out, "Sounds")], ["Sounds"]),
}


def run(name, out, sfxgen):
    cmd = GENERATORS[name][0](out, sfxgen)
    r = subprocess.run(cmd, cwd=REPO, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0:
        sys.stdout.write(r.stdout)
        raise SystemExit(f"{name}: {' '.join(cmd)} failed with exit {r.returncode}")


def written(out):
    for root, _, files in os.walk(out):
        for f in files:
            yield os.path.relpath(os.path.join(root, f), out)


def check(name, sfxgen):
    with tempfile.TemporaryDirectory(prefix="regen-") as out:
        run(name, out, sfxgen)
        files = sorted(written(out))
        if not files:
            print(f"{name}: wrote nothing")
            return False
        bad = []
        for rel in files:
            committed = os.path.join(ASSETS, rel)
            if not os.path.isfile(committed):
                bad.append(f"  {rel}: not in assets/")
            elif not filecmp.cmp(os.path.join(out, rel), committed, shallow=False):
                bad.append(f"  {rel}: differs from assets/")
        # Notes kept beside generated files (*.md) are hand-written.
        for folder in GENERATORS[name][1]:
            for rel in sorted(written(os.path.join(ASSETS, folder))):
                rel = os.path.join(folder, rel)
                if not rel.endswith(".md") and not os.path.isfile(os.path.join(out, rel)):
                    bad.append(f"  {rel}: in assets/ but no longer written")
        print(f"{name}: {len(files)} files, {len(bad)} differ")
        for line in bad:
            print(line)
        return not bad


def main(argv):
    sfxgen = os.path.join(REPO, "build", "tools", "sfxgen", "sfxgen")
    if "--sfxgen" in argv:
        i = argv.index("--sfxgen")
        if i + 1 >= len(argv):
            raise SystemExit("--sfxgen needs a path")
        sfxgen = os.path.abspath(argv[i + 1])
        del argv[i:i + 2]
    if argv == ["--list"]:
        print("\n".join(GENERATORS))
        return 0
    checking = bool(argv) and argv[0] == "--check"
    if not argv or (not checking and argv[0].startswith("-")):
        raise SystemExit(__doc__)
    out = None if checking else os.path.abspath(argv[0])
    names = argv[1:] or list(GENERATORS)
    for n in names:
        if n not in GENERATORS:
            raise SystemExit(f"no generator '{n}' (tools/regen.py --list)")
    if checking:
        results = [check(n, sfxgen) for n in names]
        return 0 if all(results) else 1
    for n in names:
        run(n, out, sfxgen)
        print(f"{n}: written")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
