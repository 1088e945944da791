#!/usr/bin/env bash
# Builds the web page into build-web/page/ with Debian's Emscripten (see cmake/web-toolchain.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build-web/CMakeCache.txt ]; then
    cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/web-toolchain.cmake \
          -DCMAKE_BUILD_TYPE=Release -DKORVAL_DESKTOP=OFF -DKORVAL_TESTS=OFF >/dev/null
fi
cmake --build build-web -j"$(nproc)"
