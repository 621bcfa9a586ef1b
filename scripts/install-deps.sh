#!/usr/bin/env bash
# Installs what the build, the tests and the command need on a fresh Debian machine: the compiler
# with its 32-bit libraries, CMake, libpng and libjpeg, GoogleTest (built from its sources) and
# Google Benchmark. Runs apt-get as root, through sudo when started by another user.
set -euo pipefail

packages=(
    g++ g++-multilib make cmake binutils  # compiler, 32-bit runtime, build tools, nm
    libpng-dev libjpeg-dev                # images: the command's PNG files, the host's picture files
    libgtest-dev libbenchmark-dev         # GoogleTest sources (/usr/src/googletest), benchmarks
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${packages[@]}"
