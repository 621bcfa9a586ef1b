#!/usr/bin/env bash
# Installs what the build, the tests and the command need on a fresh Debian machine: the compiler
# with its 32-bit libraries, CMake, libpng and libjpeg, GoogleTest (built from its sources) and
# Google Benchmark; clang with its sanitizer and fuzzer runtimes; the encoder and the video editor
# engine the command and the editor plug-ins are tested with; the Windows cross-compiler, Wine
# (32-bit, through i386 multiarch) and a virtual X server for the Windows build's dialogs.
# Runs apt-get as root, through sudo when started by another user.
set -euo pipefail

packages=(
    g++ g++-multilib make cmake binutils  # compiler, 32-bit runtime, build tools, nm
    libpng-dev libjpeg-dev                # images: the command's PNG files, the host's picture files
    libgtest-dev libbenchmark-dev         # GoogleTest sources (/usr/src/googletest), benchmarks
    clang libclang-rt-14-dev              # libFuzzer, ThreadSanitizer
    ffmpeg                                # video clips in and out of the command
    melt frei0r-plugins-dev               # the editor plug-ins' host and their API header
    g++-mingw-w64-i686 wine32 wine xvfb xauth  # the Windows DLL, run and its dialogs shown under Wine
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi

export DEBIAN_FRONTEND=noninteractive
# wine32 is an i386 package.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${packages[@]}"
