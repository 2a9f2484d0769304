#!/usr/bin/env bash
# Screenshots of every screen, headless, through real button clicks: splash, home, the
# Play advert, difficulty, maps, level grid, a level, pause, the continue offer, level
# failed, loading, level complete (map 0 level 0 cleared), for looking at by eye.
#
#   tools/screens_tour.sh BINARY OUTDIR [WxH]...     (default sizes 1280x720 1920x1080 2400x1080)
set -euo pipefail
bin=${1:?usage: screens_tour.sh BINARY OUTDIR [WxH]...}
out=${2:?usage: screens_tour.sh BINARY OUTDIR [WxH]...}
shift 2
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1280x720 1920x1080 2400x1080)
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for size in "${sizes[@]}"; do
    s="$out/$size"
    cat > "$work/tour.txt" <<EOF
wait 0.5
screenshot $s-01-splash.png
until scene 5
wait 0.5
screenshot $s-02-home.png
click @HomeScript.play
wait 0.5
screenshot $s-03-advert.png
wait 3.5
click TestAdvert/CloseButton
wait 0.3
screenshot $s-04-difficulty.png
click @HomeScript.ChooseDifficulty(false)
wait 0.3
screenshot $s-05-maps.png
click @MapSelect.Selected(0)
wait 0.3
screenshot $s-06-levels.png
click @LevelSelect.Selected(0)
wait 1
screenshot $s-07-playing.png
click @PlayingScript.Pause
wait 0.3
screenshot $s-08-pause.png
click @PauseScript.Resume
# three shots straight up: they fall back far from the pigs
shoot -0.05 -1
shoot -0.05 -1
shoot -0.05 -1
until outcome 60
wait 0.8
screenshot $s-09-continue.png
click @rewardedAd.DontwatchAd
wait 0.8
screenshot $s-10-failed.png
click @GameoverScript.Restart
frames 2
screenshot $s-11-loading.png
until level 5
shoot -0.9397 -0.3420
shoot -0.7434 -0.4121
until outcome 60
wait 1.5
screenshot $s-12-complete.png
click @LevelCompleteScript.Level
wait 0.3
screenshot $s-13-levels-after.png
EOF
    "$bin" --headless --size "$size" --data-dir "$work/data-$size" --script "$work/tour.txt" > "$work/log-$size.txt" 2>&1 ||
        { cat "$work/log-$size.txt"; exit 1; }
    echo "$size: $(ls "$out"/"$size"-*.png | wc -l) screenshots"
done
