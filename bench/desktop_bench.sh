#!/usr/bin/env bash
# Figures for the desktop game in a private X server at scale 1 (Xvfb 800 x 600 x 24):
#  1. korval_desktop_bench: converting and showing one frame, a key wait, 60 fps motion pace;
#  2. the real game: CPU per second while it waits on the speed gauge, and during a shuffle.
# Usage: bench/desktop_bench.sh [BUILD_DIR]   (default: build)
# Needs Xvfb and xdotool. Figures, not pass/fail: compare them with the goals in the README.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
seconds=${SECONDS_PER_FIGURE:-10}

work=$(mktemp -d "${TMPDIR:-/tmp}/korval-bench.XXXXXX")
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

echo "== korval_desktop_bench"
"$build/korval_desktop_bench" 2>/dev/null | grep -E "^(BM_|waiting|animating|frame)"

# CPU time of every thread of a process, in nanoseconds.
cpu_ns() {
    local total=0 t
    for t in /proc/"$1"/task/*/schedstat; do
        read -r run _ <"$t" || continue
        total=$((total + run))
    done
    echo "$total"
}

# Percent of one core that process $1 used over the next $seconds seconds.
measure() {
    local before after
    before=$(cpu_ns "$1")
    sleep "$seconds"
    after=$(cpu_ns "$1")
    awk -v d=$((after - before)) -v s="$seconds" 'BEGIN { printf "%.3f", d / (s * 1e7) }'
}

echo "== the game, ${seconds} s per figure"
cp "$here/data/vysl.txt" "$work/"
(cd "$work" && exec "$build/korval" >/dev/null 2>&1) &
game_pid=$!
window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^KORVAL$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no window"; exit 1; }
xdotool windowfocus --sync "$window"

# Title (after its opening animation), instructions: then the game waits on the speed gauge.
sleep 4
xdotool key Return
sleep 2
echo "waiting on the gauge: $(measure "$game_pid") % of a core (X server: $(measure "$xvfb_pid") %)"

# The round: drop-in and reveal, then seventeen seconds of shuffling; measured inside those.
xdotool key Return
sleep 6
game=$(cpu_ns "$game_pid")
server=$(cpu_ns "$xvfb_pid")
sleep "$seconds"
game=$(($(cpu_ns "$game_pid") - game))
server=$(($(cpu_ns "$xvfb_pid") - server))
awk -v g="$game" -v x="$server" -v s="$seconds" \
    'BEGIN { printf "during a shuffle: %.3f %% of a core (X server: %.3f %%)\n", g / (s * 1e7), x / (s * 1e7) }'
