#!/usr/bin/env bash
# Installs everything, builds and runs every test twice: in build/ as the game ships, and in
# build-asan/ under AddressSanitizer and UndefinedBehaviorSanitizer with the fuzz targets fuzzing,
# the desktop end-to-end test included. There, status 86 is a sanitizer finding.
set -euo pipefail
cd "$(dirname "$0")"
jobs="$(nproc)"
scripts/install-deps.sh test
cmake --preset default >/dev/null
scripts/quiet-build.sh --preset default -j"$jobs"
scripts/build-asan.sh

status=0
ctest --preset default -j"$jobs" || status=1
# The browser and the package have tests of their own outside the sanitizer build.
ctest --preset asan -j"$jobs" || status=1
exit "$status"
