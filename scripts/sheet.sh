#!/usr/bin/env bash
# Builds the Release configuration and renders the contact sheet of every registered transition
# from the built-in pictures: sheet.png in the current folder (or the file given).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-sheet.png}
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DTRANSITIONS_SANITIZE=OFF \
    -DTRANSITIONS_TOOLS=ON
cmake --build "$root/build" -j "$(nproc)"
"$root/build/transitions" sheet -o "$out"
echo "wrote $out"
