#!/usr/bin/env bash
# Makes the README's gallery with the command itself: a small animated GIF (160x90, 1 s at
# 15 frames/s) for a dozen transitions across the families, from the built-in pictures, and a
# contact sheet of all of them, in docs/gallery/.
#   scripts/gallery.sh [BUILD_DIR]   (default build; built first when missing)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
if [ ! -x "$build/transitions" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$build" -j "$(nproc)"
fi
out="$root/docs/gallery"
mkdir -p "$out"
transitions=(
    "Cross Dissolve" "Dither Dissolve" "Clock Wipe" "Band Wipe" "Iris Round" "Iris Star"
    "Push" "Multi-Spin" "Cross Stretch" "Zoom Boxes" "Cube Spin" "Page Peel"
)
for name in "${transitions[@]}"; do
    file=$(echo "$name" | tr 'A-Z ' 'a-z_' | tr -d -- '-')
    "$build/transitions" clip "$name" --size 160x90 --fps 15 --duration 1 --ease in-out --quiet \
        -o "$out/$file.gif"
    echo "$out/$file.gif"
done
only=$(IFS=,; echo "${transitions[*]}")
"$build/transitions" sheet --only "$only" --size 120x68 --parts 25,50,75 -o "$out/sheet.png"
echo "$out/sheet.png"
