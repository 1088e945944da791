#!/usr/bin/env bash
# Builds the web page into build-web/page/ (the web preset, Debian's Emscripten: see
# cmake/web-toolchain.cmake). KORVAL_HOST_MAKE_ICON names a korval-make-icon already built for
# this machine (the tests give build/'s); without it the page's build makes its own.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${KORVAL_HOST_MAKE_ICON:-}" ] &&
   ! grep -qxF "KORVAL_HOST_MAKE_ICON:FILEPATH=$KORVAL_HOST_MAKE_ICON" build-web/CMakeCache.txt 2>/dev/null; then
    cmake --preset web -DKORVAL_HOST_MAKE_ICON="$KORVAL_HOST_MAKE_ICON" >/dev/null
elif [ ! -f build-web/CMakeCache.txt ]; then
    cmake --preset web >/dev/null
fi
scripts/quiet-build.sh --preset web -j"$(nproc)"
