#!/usr/bin/env bash
# Sets up, builds and starts KORVAL in the folder that holds vysl.txt.
# ./play.sh --web builds the web page into build-web/ and serves it on http://localhost:8000/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ "${1:-}" = "--web" ]; then
    "$here/scripts/setup.sh"
    "$here/scripts/build-web.sh"
    echo "KORVAL in the browser: open the address below; Ctrl+C stops the server."
    exec node "$here/web/serve.mjs" "$here/build-web/page" --port 8000
fi
"$here/scripts/setup.sh"
cd "$here/data"
exec "$here/build/korval"
