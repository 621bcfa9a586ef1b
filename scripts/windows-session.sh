# The two builds, a fresh Wine prefix in a temporary folder and a virtual X server for the
# Windows build's scripts (scripts/test-windows.sh, scripts/dialog-pictures.sh). Sourced: sets
# root, win, lin, work, WINEPREFIX and DISPLAY, and removes the prefix and stops the X server on
# exit. WERROR=OFF lets warnings through.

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
wine_session_end() {
    WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1 || true
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap wine_session_end EXIT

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
if [ ! -s "$work/display" ]; then
    echo "windows: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
wineboot -i >/dev/null 2>&1
# Without a window manager Wine draws the windows' frames itself, as they look on Windows.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
wineserver -w  # the prefix is complete before the first program runs
