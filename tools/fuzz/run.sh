#!/usr/bin/env bash
# Fuzzes the scene/template loader, the progress store's file reader and the script
# parser with libFuzzer, the three at once:
#   tools/fuzz/run.sh [SECONDS]      (SECONDS per target, default 300)
#   FUZZ_JOBS=N                      worker processes per target (default 1)
# Builds with clang, ASan and UBSan in build-fuzz/, seeds each corpus from the repo,
# and copies every input that broke a target into tools/fuzz/regressions/<target>/,
# which the test suite replays (tests/platform/data/test_fuzz_regressions.cpp).
# The build's other packages come from tools/setup.sh.
set -euo pipefail
DURATION=${1:-300}
[[ "$DURATION" =~ ^[0-9]+$ ]] || { echo "usage: tools/fuzz/run.sh [SECONDS]" >&2; exit 2; }
cd "$(dirname "$0")/../.."
ROOT=$PWD
BUILD=$ROOT/build-fuzz
TARGETS=(loader store script)

PACKAGES=(clang libclang-rt-14-dev)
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

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSLINGFALL_FUZZ=ON -DSLINGFALL_BENCH=OFF
fi
cmake --build "$BUILD" -j "$(nproc)" --target "${TARGETS[@]/#/fuzz_}"

# Seeds go in their own folders, so the corpus the fuzzer grows stays apart from the repo's files.
seed() {  # seed TARGET FILE...: copies under names that keep their origin
  local dir=$BUILD/seeds/$1
  shift
  rm -rf "$dir"
  mkdir -p "$dir"
  for f in "$@"; do cp "$f" "$dir/$(echo "${f#"$ROOT"/}" | tr '/' '_')"; done
}
mapfile -t json_seeds < <(find assets tests/fixtures -name '*.json' | sort)
mapfile -t script_seeds < <(find tests/fixtures -name '*.txt' | sort)
seed loader "${json_seeds[@]}"
seed store tools/fuzz/seeds/store/*
seed script "${script_seeds[@]}"

# The loader's dictionary: every short string of the seeds (keys, component and field
# names, resource paths).
grep -ohE '"[A-Za-z0-9_./@ -]{1,48}"' "${json_seeds[@]}" | sort -u > "$BUILD/loader.dict"
printf '"{"\n"}"\n"["\n"]"\n":"\n","\n"{\\"ref\\": \\""\n"{\\"template\\": \\""\n' >> "$BUILD/loader.dict"

declare -A DICT=([loader]="$BUILD/loader.dict" [script]="$ROOT/tools/fuzz/script.dict" [store]="")

echo "Fuzzing ${TARGETS[*]} for $DURATION s each (logs in $BUILD/logs/)"
mkdir -p "$BUILD/logs"
pids=()
for t in "${TARGETS[@]}"; do
  mkdir -p "$BUILD/corpus/$t" "$BUILD/artifacts/$t"
  rm -f "$BUILD/artifacts/$t"/*
  # Fork mode goes on after a broken input, so one run finds them all.
  args=(-fork="${FUZZ_JOBS:-1}" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1
        -max_total_time="$DURATION" -timeout=10 -rss_limit_mb=2048 -print_funcs=0
        -artifact_prefix="$BUILD/artifacts/$t/")
  [ -n "${DICT[$t]}" ] && args+=(-dict="${DICT[$t]}")
  ( cd "$BUILD/artifacts/$t" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$BUILD/tools/fuzz/fuzz_$t" "${args[@]}" "$BUILD/corpus/$t" "$BUILD/seeds/$t" \
      > "$BUILD/logs/$t.log" 2>&1 ) &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=$?; done

printf '\n%-8s %14s %10s %8s %8s  %s\n' target executions exec/s cov corpus "broken inputs (crash/timeout/oom)"
found=0
for t in "${TARGETS[@]}"; do
  # Fork mode reports "#EXECS: cov: C ft: F corp: N exec/s: E oom/timeout/crash: O/T/C time: ..."
  last=$(grep -E '^#[0-9]+: cov:' "$BUILD/logs/$t.log" | tail -1 || true)
  execs=$(sed -nE 's/^#([0-9]+):.*/\1/p' <<<"$last")
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  corp=$(sed -nE 's/.* corp: ([0-9]+).*/\1/p' <<<"$last")
  rate=$(sed -nE 's/.* exec\/s:? ([0-9]+).*/\1/p' <<<"$last")
  otc=$(sed -nE 's/.* oom\/timeout\/crash: ([0-9]+\/[0-9]+\/[0-9]+).*/\1/p' <<<"$last")
  printf '%-8s %14s %10s %8s %8s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${corp:-?}" "${otc:-?}"
  # Fork mode saves every input that broke the target, often many for one fault: the
  # first 20 are kept (the rest stay in build-fuzz/artifacts/).
  shopt -s nullglob
  broken=("$BUILD/artifacts/$t"/{crash,leak,timeout,oom}-*)
  shopt -u nullglob
  if [ ${#broken[@]} -gt 0 ]; then
    found=1
    mkdir -p "tools/fuzz/regressions/$t"
    for a in "${broken[@]:0:20}"; do
      cp -n "$a" "tools/fuzz/regressions/$t/"
      echo "  kept tools/fuzz/regressions/$t/$(basename "$a")"
    done
    [ ${#broken[@]} -gt 20 ] && echo "  ... and $((${#broken[@]} - 20)) more in $BUILD/artifacts/$t/"
  fi
done
[ "$status" -ne 0 ] && echo "a fuzzer ended with status $status; see $BUILD/logs/" >&2
[ "$found" -ne 0 ] && { echo "broken inputs were found; replay one with $BUILD/tools/fuzz/fuzz_TARGET FILE" >&2; exit 1; }
exit "$status"
