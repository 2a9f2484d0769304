#!/usr/bin/env bash
# The browser tests: builds the browser build (installing what it needs), then plays it
# in headless chromium against the native binary of build/ (which must be built).
#   tests/web/run.sh [TEST...]      trace, drag, pictures, progress (default: all)
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/web/setup.sh
CACHE="${SLINGFALL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/slingfall-web}"
SLINGFALL_PLAYWRIGHT="$CACHE/npm" node tests/web/browser_tests.mjs "${SLINGFALL_WEB_BUILD_DIR:-build-web}" \
  "${SLINGFALL_BUILD_DIR:-build}/slingfall" "$@"
