#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Run the game headless instead, for example:"
  echo "  ./build/slingfall --headless --frames 600 --trace trace.jsonl"
  echo "or under a virtual display:  xvfb-run -s '-screen 0 1280x720x24' ./build/slingfall"
  exit 1
fi
exec ./build/slingfall "$@"
