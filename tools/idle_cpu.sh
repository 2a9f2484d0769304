#!/usr/bin/env bash
# The game's CPU use on its idle home screen in a real window on a virtual X display
# (no vsync there): the share of one core it takes over SECONDS, from /proc.
#   tools/idle_cpu.sh BINARY [SECONDS]      (needs xvfb-run)
set -euo pipefail
bin=$(realpath "${1:?usage: idle_cpu.sh BINARY [SECONDS]}")
seconds=${2:-10}
if [ -z "${IDLE_CPU_INSIDE_X:-}" ]; then
    command -v xvfb-run >/dev/null || { echo "needs xvfb-run" >&2; exit 2; }
    IDLE_CPU_INSIDE_X=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$bin" "$seconds"
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
SDL_AUDIODRIVER=dummy "$bin" --size 1280x720 --ads-fail 1 --data-dir "$data" >/dev/null 2>&1 &
pid=$!
sleep 6  # the splash, then the home screen
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
a=$(ticks); t0=$(date +%s.%N)
sleep "$seconds"
b=$(ticks); t1=$(date +%s.%N)
kill "$pid"; wait "$pid" 2>/dev/null || true
awk -v a="$a" -v b="$b" -v hz="$hz" -v t0="$t0" -v t1="$t1" \
    'BEGIN { printf "idle home screen: %.3f cores (%.1f s of CPU in %.1f s)\n", (b - a) / hz / (t1 - t0), (b - a) / hz, t1 - t0 }'
