#!/usr/bin/env bash
# Sets up, builds and runs every test twice: in build/ as the game ships, and in build-asan/ under
# AddressSanitizer and UndefinedBehaviorSanitizer with the fuzz targets fuzzing, the desktop
# end-to-end test included. There, status 86 is a sanitizer finding.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
jobs="$(nproc)"
"$here/scripts/setup.sh"
"$here/scripts/build-asan.sh"

status=0
ctest --test-dir "$here/build" --output-on-failure -j"$jobs" || status=1
# The browser and the package have tests of their own outside the sanitizer build.
ctest --test-dir "$here/build-asan" --output-on-failure -j"$jobs" -LE '^(web|package)$' || status=1
exit "$status"
