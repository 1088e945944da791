#!/usr/bin/env bash
# Builds the web page into build-web/page/ (the web preset, Debian's Emscripten: see
# cmake/web-toolchain.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/CMakeCache.txt ] || cmake --preset web >/dev/null
scripts/quiet-build.sh --preset web -j"$(nproc)"
