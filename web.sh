#!/usr/bin/env bash
# Installs what is missing, builds the game for the browser into build-web/, and serves
# it on this machine's loopback address until stopped (Ctrl-C).
#   ./web.sh [PORT]      default 8080; 0 picks a free port
set -euo pipefail
cd "$(dirname "$0")"
./tools/web/setup.sh
exec node tools/web/serve.mjs "${SLINGFALL_WEB_BUILD_DIR:-build-web}" "${1:-8080}"
