#!/usr/bin/env bash
# Builds the web page if needed and prints its figures in headless Chromium (bench/web_bench.mjs).
# WAIT_SECONDS and SHUFFLE_SECONDS set the sampling times.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/build-web.sh" >/dev/null
exec node "$here/bench/web_bench.mjs" "$here/build-web/page"
