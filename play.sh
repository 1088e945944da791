#!/usr/bin/env bash
# Installs what playing needs, builds and starts KORVAL in the folder that holds vysl.txt.
# ./play.sh --web builds the web page into build-web/page/ and serves it on http://localhost:8000/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
if [ "${1:-}" = "--web" ]; then
    scripts/install-deps.sh web
    scripts/build-web.sh
    echo "KORVAL in the browser: open the address below; Ctrl+C stops the server."
    exec node web/serve.mjs build-web/page --port 8000
fi
scripts/install-deps.sh play
# A build the tests have configured is kept as it is; a new one leaves the tests out.
[ -f build/CMakeCache.txt ] || cmake --preset play >/dev/null
scripts/quiet-build.sh --preset play -j"$(nproc)"
cd data
exec "$here/build/korval"
