#!/usr/bin/env bash
# cmake --build with the given arguments, speaking only when there is work to do: the "Built
# target" lines of an up-to-date build are left out, so starting the game prints nothing of it.
set -uo pipefail
cmake --build "$@" 2>&1 | { grep --line-buffered -vE '^\[ *[0-9]+%\] Built target ' || true; }
exit "${PIPESTATUS[0]}"
