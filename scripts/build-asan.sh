#!/usr/bin/env bash
# Configures and builds the sanitizer build in build-asan/: clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (cmake/sanitize.cmake), the fuzz targets with libFuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKORVAL_SANITIZE=ON -DKORVAL_FUZZ=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
