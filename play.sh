#!/usr/bin/env bash
# Installs what playing needs, builds and starts KORVAL in the folder that holds vysl.txt.
# ./play.sh --web builds the web page into build-web/page/ and serves it on http://localhost:8000/;
# ./play.sh --web --port N serves it on port N instead.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
usage="usage: ./play.sh [--web [--port N]]"
if [ "${1:-}" = "--web" ]; then
    port=8000
    if [ $# -eq 3 ] && [ "$2" = --port ]; then
        port=$3
    elif [ $# -ne 1 ]; then
        echo "$usage" >&2
        exit 64
    fi
    # Checked before the build, which takes minutes.
    if ! [[ $port =~ ^[0-9]{1,5}$ ]] || [ "$port" -gt 65535 ]; then
        echo "play.sh: bad port '$port' (0 to 65535)" >&2
        exit 64
    fi
    scripts/install-deps.sh web
    scripts/build-web.sh
    echo "KORVAL in the browser: open the address below; Ctrl+C stops the server."
    exec node web/serve.mjs build-web/page --port "$port"
fi
if [ $# -ne 0 ]; then
    echo "$usage" >&2
    exit 64
fi
scripts/install-deps.sh play
# A build the tests have configured is kept as it is; a new one leaves the tests out.
[ -f build/CMakeCache.txt ] || cmake --preset play >/dev/null
scripts/quiet-build.sh --preset play -j"$(nproc)"
cd data
exec "$here/build/korval"
