#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in
# build-asan/:
#   tools/sanitize.sh [JOBS]        (parallel build and test jobs, default: all cores)
#   SANITIZE_CTEST_ARGS="..."       ctest's selection (default: all but the level searches)
# Any sanitizer report (memory error, undefined behaviour, leak) fails the test that
# made it, in the test programs and in the game binary they start. Prints the wall
# time of the build and of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${1:-$(nproc)}
BUILD=build-asan

t0=$(date +%s)
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  # -O1: sanitizer builds compile faster and report more exactly than at -O2.
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DSLINGFALL_SANITIZE=ON -DSLINGFALL_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD" -j "$JOBS"
t1=$(date +%s)

# Exit codes of their own, so that a report in a game binary a test starts is not
# taken for one of the game's exit codes.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:exitcode=86:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=87:${UBSAN_OPTIONS:-}"
# Leaks inside the system's libraries (drivers, font caches) are not ours to fix;
# the list names libraries only.
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0:exitcode=88:${LSAN_OPTIONS:-}"
# The level searches (tools/levelcheck) play thousands of shots; under the sanitizers
# they take tens of minutes, and the game code they run is covered by the tests and
# the soak. SANITIZE_CTEST_ARGS replaces this choice.
read -r -a CTEST_ARGS <<<"${SANITIZE_CTEST_ARGS:--E ^levelcheck_}"
status=0
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS" "${CTEST_ARGS[@]}") || status=$?
t2=$(date +%s)

echo "sanitizer build: $((t1 - t0)) s, tests: $((t2 - t1)) s, jobs: $JOBS"
exit "$status"
