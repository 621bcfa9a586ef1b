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
# Stops at the first failure with a non-zero exit. WERROR=OFF lets warnings through.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
win="$root/build-windows"
lin="$root/build-windows-linux"

echo "==== windows: build the Linux reference"
cmake -S "$root" -B "$lin" -DCMAKE_BUILD_TYPE=Release -DTRANSITIONS_WERROR="${WERROR:-ON}" \
    -DTRANSITIONS_TOOLS=ON -DTRANSITIONS_BENCH=OFF >/dev/null
cmake --build "$lin" -j "$jobs" --target transitions_cli transitions_digest
echo "==== windows: cross-build"
cmake -S "$root" -B "$win" -DCMAKE_BUILD_TYPE=Release -DTRANSITIONS_WERROR="${WERROR:-ON}" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$win" -j "$jobs"

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1 || true
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

echo "==== windows: Wine prefix and X server"
export WINEPREFIX="$work/prefix" WINEARCH=win32 WINEDEBUG=-all
# No runtime installers for this prefix: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
# The first free display; Xvfb writes its number once it listens.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "test-windows: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
wineboot -i >/dev/null 2>&1
wineserver -w  # the prefix is complete before the first program runs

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
    tr -d '\r' <"$work/win.raw" >"$work/win.out"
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
# Bad input, refused alike (one line, exit 2).
for args in "render NoSuchTransition -o $work/x.pam" "render Wipe --part 101 -o $work/x.pam" \
    "describe" "setup Wipe"; do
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
echo "compared $scripts dialog scripts"

if [ "$failures" -ne 0 ]; then
    echo "==== windows: $failures check(s) failed" >&2
    exit 1
fi
echo "==== windows: passed"
