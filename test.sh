#!/usr/bin/env bash
# Sets up, builds and runs every test, the desktop end-to-end test under Xvfb included.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/setup.sh"
ctest --test-dir "$here/build" --output-on-failure -j"$(nproc)"
