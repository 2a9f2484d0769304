#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; with SLINGFALL_WEB=1 also the
# browser build and its tests in headless chromium.
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
(cd "${SLINGFALL_BUILD_DIR:-build}" && ctest --output-on-failure -j "$(nproc)")
if [ "${SLINGFALL_WEB:-0}" = 1 ]; then
  echo "Browser tests..."
  tests/web/run.sh
fi
