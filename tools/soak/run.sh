#!/usr/bin/env bash
# The soak: 10,000 launches with random pulls and special taps over every level, in
# the AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/, made as
# tools/sanitize.sh makes it), split over parallel games with their own seeds.
#   tools/soak/run.sh [LAUNCHES] [JOBS]     (defaults: 10000, nproc/2)
# Any sanitizer report ends its game with a non-zero exit; prints each game's summary.
set -euo pipefail
cd "$(dirname "$0")/../.."
LAUNCHES=${1:-10000}
JOBS=${2:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
BUILD=build-asan
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DSLINGFALL_SANITIZE=ON -DSLINGFALL_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD" -j "$(nproc)" --target soak >/dev/null
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:exitcode=86:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=87:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0:exitcode=88:${LSAN_OPTIONS:-}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
OUT=$(mktemp -d)
t0=$(date +%s)
per=$(( (LAUNCHES + JOBS - 1) / JOBS ))
pids=()
for j in $(seq 0 $((JOBS - 1))); do
  # Each game starts at its own level, so short runs still cover every map.
  "$BUILD/tools/soak/soak" --launches "$per" --seed $((j + 1)) --start $((j * 7)) >"$OUT/$j.out" 2>"$OUT/$j.err" &
  pids+=($!)
done
status=0
for j in "${!pids[@]}"; do
  rc=0; wait "${pids[$j]}" || rc=$?
  echo "game $j: exit $rc"
  grep -E "^(soak|outcomes):" "$OUT/$j.out" || true
  grep -E "ERROR: |runtime error:|soak: level .*: (no outcome|.*FAILED)" "$OUT/$j.err" | head -5 || true
  [ "$rc" = 0 ] || status=1
done
t1=$(date +%s)
echo "soak: $LAUNCHES launches over $JOBS games, wall $((t1 - t0)) s, logs in $OUT"
exit "$status"
