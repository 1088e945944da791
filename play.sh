#!/usr/bin/env bash
# Sets up, builds and starts KORVAL in the folder that holds vysl.txt.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/setup.sh"
cd "$here/data"
exec "$here/build/korval"
