#!/usr/bin/env bash
# Configures and builds build-asan/ (the asan preset): clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (cmake/sanitize.cmake), the fuzz targets with libFuzzer. The soak
# plays 1,000 rounds there: at sanitizer speed 10,000 would take minutes (build/ plays them).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset asan >/dev/null
scripts/quiet-build.sh --preset asan -j"$(nproc)"
