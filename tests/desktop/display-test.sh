#!/bin/bash
# The desktop game against its X display, one case a row:
#  - a window resized far past any screen (23171 x 23171, no window manager to hold it to its
#    maximum size) is sized back to the largest the picture can be drawn at, and the game goes
#    on: SIGTERM then ends it with 1, as always;
#  - the X server killed mid-game: the game ends at once with 1, one line saying so.
# Usage: display-test.sh KORVAL VYSL_TXT. Exit 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
korval=$1 table=$2
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
work=$(mktemp -d)
# Every game keeps its replay: here, not in the tester's home.
export XDG_STATE_HOME="$work/state"
xvfb_pid="" game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/support/x-session.sh
source "$(dirname "$0")/../support/x-session.sh"
cp "$table" "$work/vysl.txt"

start_game() {
    (cd "$work" && exec "$korval" >stdout.txt 2>stderr.txt) &
    game_pid=$!
    wait_for_window "$game_pid" "$work/stderr.txt"
}

# Waits at most $1 seconds for the game to end; sets status.
wait_for_exit() {
    local until=$((SECONDS + $1))
    while kill -0 "$game_pid" 2>/dev/null && [ "$SECONDS" -lt "$until" ]; do sleep 0.1; done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within $1 s"
    status=0
    wait "$game_pid" || status=$?
    game_pid=""
}

largest=8192
start_xvfb 800x600
start_game
xdotool windowsize "$window" 23171 23171
# Whether the window's geometry is within the largest size.
fits() { [ "${geometry%x*}" -le "$largest" ] && [ "${geometry#*x}" -le "$largest" ]; }
geometry=""
until=$((SECONDS + 60))
while [ "$SECONDS" -lt "$until" ]; do
    geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
    fits && break
    sleep 0.1
done
fits || fail "the window stayed $geometry for 60 s"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended: $(cat "$work/stderr.txt")"
kill -TERM "$game_pid"
wait_for_exit 300
[ "$status" = 1 ] || fail "SIGTERM after the resize gave $status: $(cat "$work/stderr.txt")"
echo "a window resized to 23171 x 23171 came back to $geometry; SIGTERM then gave 1"

start_game
kill -KILL "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
wait_for_exit 300
[ "$status" = 1 ] || fail "the display's end gave $status"
grep -qx "korval: the display closed" "$work/stderr.txt" ||
    fail "no line said the display closed: $(cat "$work/stderr.txt")"
echo "the X server killed mid-game: exit 1, and standard error says the display closed"
