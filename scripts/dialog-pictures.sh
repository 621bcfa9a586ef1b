#!/usr/bin/env bash
# Regenerates the README's dialog pictures in docs/pictures/: four settings dialogs as the real
# Win32 dialogs draw them under Wine (dialog-KEY-win32.png, window and frame) and as the headless
# platform paints them (dialog-KEY-headless.png, client area), each left by the same script.
# Needs what scripts/test-windows.sh needs, and ffmpeg (the Windows command writes PAM).
set -euo pipefail

# shellcheck source=scripts/windows-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/windows-session.sh"
out="$root/docs/pictures"
mkdir -p "$out"

gradient="$root/tests/windows/gradient16x8.bmp"
dos_gradient=$(winepath -w "$gradient")

picture() {  # key, script text (@GRADIENT@: the gradient picture's path on each platform)
    local key=$1
    local line
    while IFS= read -r line; do
        printf '%s\n' "${line//@GRADIENT@/$gradient}" >>"$work/$key.linux.txt"
        printf '%s\n' "${line//@GRADIENT@/$dos_gradient}" >>"$work/$key.win.txt"
    done < <(printf '%b' "$2")
    "$lin/transitions" setup "$key" --script "$work/$key.linux.txt" \
        --screenshot "$out/dialog-$key-headless.png" >/dev/null
    wine "$win/transitions.exe" setup "$key" --script "$work/$key.win.txt" \
        --screenshot "$work/$key.pam" >/dev/null
    ffmpeg -loglevel error -y -i "$work/$key.pam" -pix_fmt rgb24 "$out/dialog-$key-win32.png"
    echo "docs/pictures/dialog-$key-win32.png, dialog-$key-headless.png"
}

picture IrisShapes 'slide 10 4\nslide 11 3\nclick 13\n'
picture ChannelMap 'choose 100 3\nchoose 101 2\nclick 105\n'
picture Displace 'type 1001 25\nclick 1002\nclick 1004\n'
picture GradientWipe 'file @GRADIENT@\nclick 10\nslide 12 60\n'
