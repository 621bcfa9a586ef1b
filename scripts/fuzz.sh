#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each from its seed corpus:
#   entry_fuzz   every registered transition with random frames, formats, progress and settings
#   image_fuzz   the host's and the command's picture readers (PNG, JPEG, BMP with RLE, PAM, PPM)
#   dialog_fuzz  the dialog script parser, and scripts played against every settings dialog
#
#   scripts/fuzz.sh --ci        each target for FUZZ_SECONDS (60) from the seeds; fails on a finding
#   scripts/fuzz.sh [SECONDS]   each target for SECONDS (600), keeping what it learns in
#                               build-fuzz/corpus/ for the next run
#   scripts/fuzz.sh --only image_fuzz [...]   one target (either mode)
# A finding stops the run with a non-zero exit and leaves its input in build-fuzz/findings/;
# `build-fuzz/fuzz/TARGET FILE` replays it (FUZZ_SHOW=1 prints entry_fuzz's call as options).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-fuzz
ci=0
seconds=600
targets=(entry_fuzz image_fuzz dialog_fuzz)
while [ $# -gt 0 ]; do
    case $1 in
        --ci) ci=1; seconds=${FUZZ_SECONDS:-60} ;;
        --only) targets=("$2"); shift ;;
        [0-9]*) seconds=$1 ;;
        *) echo "fuzz.sh: unknown argument '$1' (--ci, --only TARGET, SECONDS)" >&2; exit 2 ;;
    esac
    shift
done

echo "==== build-fuzz: configure"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DTRANSITIONS_FUZZ=ON -DTRANSITIONS_SANITIZE=ON -DTRANSITIONS_TOOLS=OFF \
    -DTRANSITIONS_BENCH=OFF -DTRANSITIONS_WERROR=OFF \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DCMAKE_C_FLAGS_RELEASE="-O1 -g" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g" >/dev/null
echo "==== build-fuzz: build"
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build/findings"
for target in "${targets[@]}"; do
    name=${target%_fuzz}
    seeds=$root/tests/fuzz/corpus/$name
    corpus=$build/corpus/$name
    # CI starts from the seeds alone each time, so that its budget buys the same search.
    if [ $ci -eq 1 ]; then rm -rf "$corpus"; fi
    mkdir -p "$corpus"
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$build/findings/$name-")
    if [ -f "$root/tests/fuzz/$name.dict" ]; then options+=(-dict="$root/tests/fuzz/$name.dict"); fi
    echo "==== fuzz: $target for ${seconds}s"
    if ! "$build/fuzz/$target" "${options[@]}" "$corpus" "$seeds" >"$build/$name.log" 2>&1; then
        grep -E "ERROR|FINDING|SUMMARY|Test unit written" "$build/$name.log" | head -20 >&2 || true
        echo "fuzz.sh: $target found a fault (log: $build/$name.log)" >&2
        exit 1
    fi
    grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$build/$name.log" | tail -2 || true
done
echo "==== fuzz: no findings (${targets[*]}, ${seconds}s each)"
