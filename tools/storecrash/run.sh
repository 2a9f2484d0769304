#!/usr/bin/env bash
# The store's crash-safety run: 1,000 SIGKILLs of a process saving progress, each
# followed by a check that progress.json is whole and either the old or the new state.
#   tools/storecrash/run.sh [KILLS] [storecrash options: --seed S --keys K --dir DIR]
# The test suite runs a short version of it (tests/platform/services/test_store_crash.cpp).
set -euo pipefail
cd "$(dirname "$0")/../.."
KILLS=${1:-1000}
[ $# -gt 0 ] && shift
BUILD_DIR=${SLINGFALL_BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release ${SLINGFALL_CMAKE_ARGS:-}
fi
cmake --build "$BUILD_DIR" -j "$(nproc)" --target storecrash >/dev/null
# The data folder is on disk (not /tmp when that is in memory), so saves really flush.
exec "$BUILD_DIR/tools/storecrash/storecrash" --kills "$KILLS" --dir "${STORECRASH_DIR:-$BUILD_DIR/storecrash}" "$@"
