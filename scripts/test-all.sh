#!/usr/bin/env bash
# Builds and runs every test in the configurations CI checks, warnings as errors:
#   build/       Release (with the command, the editor plug-ins and the benchmarks)
#   build-asan/  AddressSanitizer + UndefinedBehaviorSanitizer
#   build-m32/   32-bit (-m32), where the host's binding offsets hold exactly
#   tsan         ThreadSanitizer over the concurrent renders (build-tsan/: scripts/test-tsan.sh)
#   fuzz         the libFuzzer targets, a fixed budget each (build-fuzz/: scripts/fuzz.sh --ci)
#   windows      the 32-bit Windows DLL and command under Wine against the Linux build
#                (build-windows/, build-windows-linux/: scripts/test-windows.sh)
# Stops at the first failure with a non-zero exit. Give configuration names (release, asan, m32,
# tsan, fuzz, windows) to run only those; WERROR=OFF in the environment keeps warnings from
# stopping a local build.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
configs=("$@")
if [ ${#configs[@]} -eq 0 ]; then configs=(release asan m32 tsan fuzz windows); fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run() {
    local dir=$1
    shift
    echo "==== $dir: configure $*"
    cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=Release -DTRANSITIONS_WERROR="${WERROR:-ON}" "$@"
    echo "==== $dir: build"
    cmake --build "$root/$dir" -j "$jobs"
    echo "==== $dir: test"
    (cd "$root/$dir" && ctest --output-on-failure -j "$jobs" --timeout 900)
}

for config in "${configs[@]}"; do
    case $config in
        release) run build -DTRANSITIONS_SANITIZE=OFF -DTRANSITIONS_TOOLS=ON -DTRANSITIONS_BENCH=ON ;;
        asan)
            # -O1 with assertions on: the sanitizers' usual level, and far quicker to compile.
            run build-asan -DTRANSITIONS_SANITIZE=ON -DTRANSITIONS_TOOLS=ON -DTRANSITIONS_BENCH=OFF \
                -DCMAKE_C_FLAGS_RELEASE=-O1 -DCMAKE_CXX_FLAGS_RELEASE=-O1
            ;;
        m32)
            # SSE2 arithmetic, as 32-bit hosts of this kind use, instead of x87 excess precision.
            flags="-m32 -msse2 -mfpmath=sse"
            run build-m32 -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
                -DTRANSITIONS_SANITIZE=OFF -DTRANSITIONS_TOOLS=OFF -DTRANSITIONS_BENCH=OFF
            ;;
        tsan) bash "$root/scripts/test-tsan.sh" ;;        # ThreadSanitizer, concurrent renders
        fuzz) bash "$root/scripts/fuzz.sh" --ci ;;        # libFuzzer targets, fixed budgets
        windows) bash "$root/scripts/test-windows.sh" ;;  # the 32-bit DLL and command under Wine
        *)
            echo "test-all.sh: unknown configuration '$config' (release, asan, m32, tsan, fuzz, windows)" >&2
            exit 2
            ;;
    esac
done
echo "==== all configurations passed: ${configs[*]}"
