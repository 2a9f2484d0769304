#!/usr/bin/env bash
# Copies the assets as the browser build downloads them: every WAV sound becomes Ogg
# Vorbis (a tenth of the size; the sample count, and so each clip's length, is kept).
#   tools/web/stage_assets.sh ASSETS OUT
set -euo pipefail
src="$1" out="$2"
rm -rf "$out.tmp"
mkdir -p "$out.tmp"
cp -a "$src/." "$out.tmp/"
find "$out.tmp" -name '*.md' -delete
mapfile -t wavs < <(find "$out.tmp" -name '*.wav' | sort)
for wav in "${wavs[@]}"; do
    oggenc --quiet -q 4 -o "${wav%.wav}.ogg" "$wav" && rm "$wav" &
    while (( $(jobs -r | wc -l) >= $(nproc) )); do wait -n; done
done
wait
if find "$out.tmp" -name '*.wav' | grep -q .; then echo "stage_assets: a sound did not convert" >&2; exit 1; fi
rm -rf "$out"
mv "$out.tmp" "$out"
