#!/usr/bin/env bash
# Restarts one level 100 times in the Release game and checks that the object and
# component counts are flat and the resident memory stays flat after a warm-up.
#   tools/soak/restart_rss.sh [BUILD_DIR] [MAP LEVEL] [RESTARTS]
#   (defaults: build-perf, the level 0 9, 100)
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build-perf}; MAP=${2:-0}; LEVEL=${3:-9}; N=${4:-100}
[ -f "$BUILD/CMakeCache.txt" ] || cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target soak >/dev/null
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
"$BUILD/tools/soak/soak" --restarts "$N" --level "$MAP" "$LEVEL" --size 1280x720 | awk -v n="$N" '
  { objects[$2+0] = $4; comps[$2+0] = $6; rss[$2+0] = $8 }
  END {
    w = 10  # warm-up restarts: caches fill, pools reach their size
    ok = 1
    for (i = w + 1; i <= n; i++) if (objects[i] != objects[w] || comps[i] != comps[w]) ok = 0
    growth = rss[n] - rss[w]
    printf "restarts %d: objects %s -> %s, components %s -> %s (after %d: %s), rss %d KB after %d, %d KB after %d (%+d KB)\n",
      n, objects[1], objects[n], comps[1], comps[n], w, ok ? "flat" : "NOT FLAT", rss[w], w, rss[n], n, growth
    # Flat: under 2 MB over the last 90 restarts (allocator noise), counts equal.
    exit (ok && growth < 2048) ? 0 : 1
  }'
