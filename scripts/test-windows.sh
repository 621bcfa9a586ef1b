#!/usr/bin/env bash
# The Windows build under Wine, compared with the Linux build of the same sources:
#   build-windows/        transitions.dll, host.dll, transitions.exe (mingw-w64 i686, Release)
#   build-windows-linux/  the Linux command and digest program the Windows results must equal
# It makes a fresh Wine prefix in a temporary folder, starts a virtual X server for the dialogs,
# and stops both when done. Checks:
#   (a) registration: the 72 entries in order, every descriptor byte for byte; list, describe --hex
#   (b) parity: frame hashes of every transition at several progress points and directions in
#       8-bit, 16-bit and float formats; one rendered PAM file byte for byte
#   (c) dialogs: every script of tests/windows/dialogs gives the same lines (and exit status) as the
#       headless run of the same script; bad input is refused the same way
#   (d) no host object is left alive by any render or dialog (--check-leaks)
# Exits non-zero when a check fails (each failure is listed). WERROR=OFF lets warnings through.
set -euo pipefail

# shellcheck source=scripts/windows-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/windows-session.sh"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# Runs a command on both builds with the same arguments: "$work/linux.out" and "$work/win.out"
# hold standard output and error (Windows line ends dropped) and the exit status.
both() {
    local status=0
    "$lin/transitions" "$@" >"$work/linux.out" 2>&1 || status=$?
    echo "exit $status" >>"$work/linux.out"
    status=0
    wine "$win/transitions.exe" "$@" >"$work/win.raw" 2>&1 || status=$?
    # Wine's own remark when the open-file dialog lists the drives is not the program's output.
    tr -d '\r' <"$work/win.raw" | grep -v '^wine: Read access denied for device' >"$work/win.out" || true
    echo "exit $status" >>"$work/win.out"
}
same() {  # description
    if ! diff -u "$work/linux.out" "$work/win.out" >"$work/diff"; then
        fail "$1"
        head -n 20 "$work/diff" >&2
    fi
}

echo "==== windows: (a) registration and (b) frame parity"
"$lin/transitions-digest" digest >"$work/digest.linux"
wine "$win/transitions-digest.exe" digest | tr -d '\r' >"$work/digest.win"
# Random Wipe included: the headless platform's rand is the Windows C runtime's sequence.
if ! diff -u "$work/digest.linux" "$work/digest.win" >"$work/diff"; then
    fail "descriptors or frames differ between the builds"
    head -n 20 "$work/diff" >&2
fi
entries=$(grep -c '^entry ' "$work/digest.win" || true)
frames=$(grep -c '^frame ' "$work/digest.win" || true)
[ "$entries" -eq 72 ] || fail "the Windows build registered $entries transitions, not 72"
[ "$frames" -gt 3000 ] || fail "only $frames frames were compared"
if grep -q ' leaked ' "$work/digest.win"; then fail "a render left host objects alive"; fi
echo "compared $entries descriptors and $frames frames"

# The DLL: PE32 for i686, QKMetaPlugin its only export, and no runtime DLL needed beside it (it
# imports system libraries and host.dll only).
dump=$(i686-w64-mingw32-objdump -p "$win/transitions.dll")
grep -q '^architecture: i386' <<<"$(i686-w64-mingw32-objdump -f "$win/transitions.dll")" ||
    fail "transitions.dll is not an i386 (PE32) image"
exports=$(sed -n '/Ordinal\/Name Pointer/,/^$/p' <<<"$dump" | grep -c '^[[:space:]]*\[ *[0-9]' || true)
grep -q '\] QKMetaPlugin$' <<<"$dump" && [ "$exports" -eq 1 ] ||
    fail "transitions.dll exports $exports functions, not QKMetaPlugin alone"
imports=$(sed -n 's/^\tDLL Name: //p' <<<"$dump" | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
[ "$imports" = "comctl32.dll comdlg32.dll gdi32.dll host.dll kernel32.dll msvcrt.dll user32.dll " ] ||
    fail "transitions.dll imports: $imports"

both list
same "transitions list"
for position in 0 7 24 45 71; do
    id=$(awk -v p="$position" '$1 == p {print $2}' "$work/linux.out")
    both describe "$id" --hex
    same "transitions describe $id --hex"
done
both render "Iris Shapes" --part 40 --format Bgra --check-leaks -o "$work/iris.pam"
same "transitions render"
wine "$win/transitions.exe" render "Iris Shapes" --part 40 --format Bgra -o "$work/iris.win.pam"
cmp -s "$work/iris.pam" "$work/iris.win.pam" || fail "the rendered PAM files differ"
for args in "picture B" "sheet --only Wipe,IrisShapes,GradientWipe --format Bgra"; do
    # shellcheck disable=SC2086
    "$lin/transitions" $args -o "$work/linux.pam" >/dev/null
    # shellcheck disable=SC2086
    wine "$win/transitions.exe" $args -o "$work/win.pam" >/dev/null
    cmp -s "$work/linux.pam" "$work/win.pam" || fail "transitions $args: the PAM files differ"
done
# Bad input, refused alike (one line, exit 2).
printf 'P7\nWIDTH 4\nHEIGHT\n' >"$work/damaged.pam"
for args in "render NoSuchTransition -o $work/x.pam" "render Wipe --part 101 -o $work/x.pam" \
    "render Wipe --size 0x4 -o $work/x.pam" "render Wipe -a $work/damaged.pam -o $work/x.pam" \
    "render Wipe --settings 0g -o $work/x.pam" "render Wipe -o $work/x.gif" "describe" \
    "no-such-command" "setup Wipe" "setup BandWipe --script $work/missing.txt"; do
    # shellcheck disable=SC2086
    both $args </dev/null
    same "transitions $args"
done
# Without libpng for the target, PNG files are refused with one line and exit 2.
status=0
wine "$win/transitions.exe" render Wipe -o "$work/x.png" >"$work/win.raw" 2>&1 || status=$?
if [ "$status" -ne 2 ] || [ "$(wc -l <"$work/win.raw")" -ne 1 ]; then
    fail "PNG output without libpng: exit $status, $(cat "$work/win.raw")"
fi

echo "==== windows: (c) the settings dialogs, driven by scripts"
scripts=0
for script in "$root"/tests/windows/dialogs/*.txt; do
    base=$(basename "$script" .txt)
    # The file is named after the transition's key, with an optional "-what" after it; a
    # "# setup: ARGS" line adds arguments.
    read -r -a extra <<<"$(sed -n 's/^# setup: //p' "$script")"
    both setup "${base%%-*}" --script "$script" --check-leaks "${extra[@]}"
    same "setup ${base}"
    scripts=$((scripts + 1))
done
# Gradient Wipe's open-file dialog answered with a picture (BMP: the host reads it without
# libraries), the preview drawn from it. A path is the platform's own (the Windows dialog takes
# and answers a DOS path), so the same script is written with each platform's path, and the path's
# bytes in the Windows settings line (and its text in the "set" line) are compared as the Linux
# path's (the DOS path is the longer, by its drive letter; the zeros after it fill the difference).
picture="$root/tests/windows/gradient16x8.bmp"
dos_picture=$(winepath -w "$picture")
for form in linux win; do
    path=$picture
    [ "$form" = win ] && path=$dos_picture
    printf 'file %s\nclick 10\ntype 11 30\nshow 11\nclick 1\n' "$path" >"$work/gradient.$form.txt"
done
hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
status=0
"$lin/transitions" setup GradientWipe --script "$work/gradient.linux.txt" --check-leaks \
    >"$work/linux.out" 2>&1 || status=$?
echo "exit $status" >>"$work/linux.out"
status=0
wine "$win/transitions.exe" setup GradientWipe --script "$work/gradient.win.txt" --check-leaks \
    >"$work/win.raw" 2>&1 || status=$?
windows_lines=$(tr -d '\r' <"$work/win.raw" | grep -v '^wine: Read access denied for device' |
    sed "s/$(hex "$dos_picture")/$(hex "$picture")$(printf '%0*d' $((2 * (${#dos_picture} - ${#picture}))) 0)/" || true)
printf '%s\n' "${windows_lines//"$dos_picture"/"$picture"}" >"$work/win.out"
echo "exit $status" >>"$work/win.out"
grep -q "$(hex "$picture")" "$work/linux.out" || fail "the Gradient Wipe script chose no file"
same "setup GradientWipe, a picture chosen in the open-file dialog"
scripts=$((scripts + 1))
echo "compared $scripts dialog scripts"

if [ "$failures" -ne 0 ]; then
    echo "==== windows: $failures check(s) failed" >&2
    exit 1
fi
echo "==== windows: passed"
