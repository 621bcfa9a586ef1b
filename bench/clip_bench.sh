#!/usr/bin/env bash
# 2 seconds of 1080p at 30 frames/s to a Y4M file, on all cores: `transitions clip` for Cross
# Dissolve, Iris Round and Page Peel, beside FFmpeg's xfade doing the like (fade, circleopen) from
# the same two pictures in the same run. Prints seconds and frames/s for each.
#   bench/clip_bench.sh [BUILD_DIR]   (default build)
set -euo pipefail
build=${1:-build}
command="$build/transitions"
[ -x "$command" ] || { echo "clip_bench: no $command (build first)" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "clip_bench: needs the ffmpeg program on PATH" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$command" picture A --size 1920x1080 -o "$work/a.png"
"$command" picture B --size 1920x1080 -o "$work/b.png"

seconds() {  # runs "$@", prints the wall time in seconds
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

report() {  # name seconds
    printf '%-34s %7.2f s  %6.1f frames/s\n' "$1" "$2" "$(echo "60 / $2" | bc -l)"
}

xfade() {  # transition
    ffmpeg -v error -y -loop 1 -framerate 30 -t 2 -i "$work/a.png" -loop 1 -framerate 30 -t 2 \
        -i "$work/b.png" -filter_complex \
        "[0][1]xfade=transition=$1:duration=2:offset=0,format=yuv420p" -frames:v 60 \
        -f yuv4mpegpipe "$work/ffmpeg.y4m"
}

echo "2 s of 1920x1080 at 30 frames/s (60 frames) to Y4M, $(nproc) cores"
for name in "Cross Dissolve" "Iris Round" "Page Peel"; do
    report "transitions clip $name" "$(seconds "$command" clip "$name" -a "$work/a.png" \
        -b "$work/b.png" --frames 60 --fps 30 --quiet -o "$work/ours.y4m")"
done
for kind in fade circleopen; do
    report "ffmpeg xfade $kind" "$(seconds xfade "$kind")"
done
