#!/usr/bin/env bash
# Shared by web.sh and the browser tests: installs what the browser build needs (Debian's
# emscripten, chromium and the library sources; npm's playwright-core), builds the static
# wasm libraries once into the cache, and builds the game into build-web/.
# Prints nothing on a second run but the build's own lines.
set -euo pipefail
cd "$(dirname "$0")/../.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
CACHE="${SLINGFALL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/slingfall-web}"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"  # acorn, for emcc with a node of its own

PACKAGES=(emscripten chromium vorbis-tools dpkg-dev cmake make fonts-comfortaa fonts-dejavu-core)
command -v node >/dev/null || PACKAGES+=(nodejs)
command -v npm >/dev/null || PACKAGES+=(npm)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
updated=""
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq || true
  updated=1
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The libraries come from Debian's source packages of the same suite: a deb-src twin of
# each deb entry.
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "Adding the Debian source entries (deb-src)"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -q 'debian' "$f" || continue
    sed 's/^Types: deb$/Types: deb-src/' "$f" | $SUDO tee "/etc/apt/sources.list.d/slingfall-src-$(basename "$f")" >/dev/null
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee /etc/apt/sources.list.d/slingfall-src.list >/dev/null
  fi
  updated=""
fi
if [ -z "$updated" ] && ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then
  $SUDO apt-get update -qq
fi

# One library build per recipe and toolchain version, kept between runs.
key=$( (cat tools/web/build_libs.sh; emcc --version | sed -n 1p) | sha256sum | cut -c1-12)
LIBS="$CACHE/libs-$key"
if [ ! -f "$LIBS/.complete" ]; then
  echo "Building the wasm libraries into $LIBS (once; a few minutes)"
  mkdir -p "$CACHE"
  # One build at a time per cache: a second run waits and then finds it done.
  flock "$LIBS.lock" tools/web/build_libs.sh "$LIBS"
fi

NPM="$CACHE/npm"
if [ ! -f "$NPM/node_modules/playwright-core/package.json" ]; then
  mkdir -p "$NPM"
  npm install --silent --no-audit --no-fund --prefix "$NPM" "playwright-core@1.56.1"
fi

BUILD_DIR=${SLINGFALL_WEB_BUILD_DIR:-build-web}
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$LIBS" \
    -DCMAKE_FIND_ROOT_PATH="$LIBS" >/dev/null
fi
cmake --build "$BUILD_DIR" -j "${SLINGFALL_JOBS:-$(nproc)}"
