#!/usr/bin/env bash
# Configures and builds the sanitizer build in build-asan/: clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (cmake/sanitize.cmake), the fuzz targets with libFuzzer. The soak
# plays 1,000 rounds there: at sanitizer speed 10,000 would take minutes (build/ plays them).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKORVAL_SANITIZE=ON -DKORVAL_FUZZ=ON -DKORVAL_SOAK_ROUNDS=1000 >/dev/null
cmake --build build-asan -j"$(nproc)"
