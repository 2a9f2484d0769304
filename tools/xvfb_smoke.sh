#!/usr/bin/env bash
# The game in a real window on a virtual X display, driven by real mouse clicks
# (xdotool): home -> Play -> Hard -> map 0 -> level 1 -> pause -> Home. The game runs a
# script that only waits for each screen change and screenshots it; this script waits
# for each screenshot before it clicks the next button, so the two stay in step.
#
#   tools/xvfb_smoke.sh BINARY [OUTDIR]      (needs xvfb-run and xdotool)
#
# Adverts are set to fail (--ads-fail 1): no interstitial covers the home screen's Play.
# Button positions are those of tools/scenes/screens_ui.py on the 1280 x 720 reference
# screen, which the window has exactly (pixels from the top-left).
set -euo pipefail
bin=$(realpath "${1:?usage: xvfb_smoke.sh BINARY [OUTDIR]}")
out=$(realpath -m "${2:-xvfb_smoke}")

if [ -z "${SMOKE_INSIDE_X:-}" ]; then
    command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "needs xvfb-run and xdotool" >&2; exit 2; }
    SMOKE_INSIDE_X=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$bin" "$out"
fi

rm -rf "$out"
mkdir -p "$out"
shots=(01-splash 02-home 03-difficulty 04-maps 05-levels 06-level 07-pause 08-home-again)
# The splash is up from the first frame, before the script's first line.
cat > "$out/script.txt" <<EOF
wait 0.5
screenshot $out/${shots[0]}.png
until scene 600
wait 0.5
screenshot $out/${shots[1]}.png
until active 600
wait 0.5
screenshot $out/${shots[2]}.png
until active 600
wait 0.5
screenshot $out/${shots[3]}.png
until active 600
wait 0.5
screenshot $out/${shots[4]}.png
until level 600
wait 1
screenshot $out/${shots[5]}.png
until active 600
wait 0.5
screenshot $out/${shots[6]}.png
until active 600
wait 0.5
screenshot $out/${shots[7]}.png
EOF

"$bin" --size 1280x720 --ads-fail 1 --data-dir "$out/data" --trace "$out/trace.jsonl" --script "$out/script.txt" \
    > "$out/game.log" 2>&1 &
game=$!
finish() {
    if kill -0 "$game" 2>/dev/null; then kill "$game" 2>/dev/null || true; fi
}
trap finish EXIT

fail() {
    echo "xvfb smoke: $*" >&2
    tail -5 "$out/game.log" >&2 || true
    exit 1
}

window=$(timeout 30 xdotool search --sync --name '^Slingfall$' | head -1) || fail "no game window"

wait_shot() {
    for _ in $(seq 600); do
        [ -s "$out/$1.png" ] && return 0
        kill -0 "$game" 2>/dev/null || fail "the game ended before $1"
        sleep 0.1
    done
    fail "no screenshot $1"
}

# A press held for a moment, so that the game sees the press and the release in
# different frames.
click() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.1
    xdotool mousedown 1
    sleep 0.15
    xdotool mouseup 1
}

wait_shot "${shots[1]}"; click 640 480    # Play
wait_shot "${shots[2]}"; click 790 360    # Hard
wait_shot "${shots[3]}"; click 240 370    # map 0
wait_shot "${shots[4]}"; click 320 295    # level 1
wait_shot "${shots[5]}"; click 64 64      # pause
wait_shot "${shots[6]}"; click 780 410    # Home
wait_shot "${shots[7]}"

wait "$game" || fail "the game failed"
trap - EXIT

# The trace must show the way there and back.
python3 - "$out/trace.jsonl" <<'EOF'
import json, sys
events = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
shown = [e["object"] for e in events if e["event"] == "active" and e["active"]]
levels = [(e["map"], e["level"], e["birds"]) for e in events if e["event"] == "level"]
want = ["HomePanel", "DifficultySelectPanel", "NewlevelPanel", "NewParentPanel", "PlayingPanel", "PausePanel",
        "HomePanel"]
it = iter(shown)
missing = [w for w in want if w not in it]
if missing or not levels or levels[0][:2] != (0, 0):
    sys.exit(f"xvfb smoke: panels shown {shown}, levels {levels}")
print(f"xvfb smoke: window reached map 0 level 1 ({levels[0][2]} birds) and came back home")
EOF
ls "$out"/*.png
