#!/usr/bin/env bash
# Shared by play.sh and test.sh: install missing Debian packages, configure and build.
set -euo pipefail
cd "$(dirname "$0")/.."
PACKAGES=(g++ cmake make pkg-config libbox2d-dev libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libsdl2-mixer-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev fonts-comfortaa
  fonts-dejavu-core xvfb xauth xdotool python3)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
BUILD_DIR=${SLINGFALL_BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release ${SLINGFALL_CMAKE_ARGS:-}
fi
cmake --build "$BUILD_DIR" -j "$(nproc)"
