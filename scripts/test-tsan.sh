#!/usr/bin/env bash
# Builds the concurrent-render test with ThreadSanitizer in build-tsan/ and runs it in a fresh
# process (so that the lazy loads of the first renders race); any report fails the run.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-tsan
flags="-fsanitize=thread -fno-omit-frame-pointer"

echo "==== build-tsan: configure"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTRANSITIONS_WERROR="${WERROR:-ON}" \
    -DTRANSITIONS_SANITIZE=OFF -DTRANSITIONS_TOOLS=OFF -DTRANSITIONS_BENCH=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_C_FLAGS_RELEASE="-O1 -g" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null
echo "==== build-tsan: build"
cmake --build "$build" -j "$(nproc)" --target transitions_concurrent_render_test
echo "==== build-tsan: test"
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
(cd "$build" && "$build/tests/transitions_concurrent_render_test")
