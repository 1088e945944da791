#!/usr/bin/env bash
# Figures for the desktop game at scales 1, 2 and 3, one private X server (Xvfb) each, sized so
# the window opens at that scale; one table at the end, the scales side by side:
#  - korval_desktop_bench: showing a frame (every pixel new; a pair motion's frame), the CPU of
#    a key wait and of 60 fps motion;
#  - the real game: CPU per second of the game and of the X server while it waits on the speed
#    gauge, and during a shuffle;
#  - the real game full screen (Alt+Enter) on screens of FULL_SCREENS (default 1280x960, a whole
#    scale, then 1366x768, 1920x1080 and 3840x2160): CPU per second of the game and of the X
#    server during a shuffle, the picture drawn sharp where it is not a whole scale;
#  - korval_desktop_shuffle_bench: the real game at seed 12 to the choice, once per way pictures
#    go up (SHUFFLE_WAYS, default "surface vsync": KORVAL_PRESENT), its sound through SDL's
#    dummy driver unless SDL_AUDIODRIVER says otherwise: the shuffle's pictures, those never up,
#    gaps > 25 ms, its length on the game's clock, and tone call -> first sample to the device.
# Usage: bench/desktop-bench.sh [BUILD_DIR]   (default: build; SCALES= leaves the scales out)
# Needs Xvfb, xdotool and ImageMagick. Figures, not pass/fail: compare them with the goals in
# the README. Keys go in once the window shows what korval-sim shows before them, so a busy
# machine cannot make them arrive early.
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

# shellcheck source=tests/support/x-session.sh
. "$here/tests/support/x-session.sh"

# CPU time of every thread of a process, in nanoseconds.
cpu_ns() {
    local total=0 t run
    for t in /proc/"$1"/task/*/schedstat; do
        read -r run _ <"$t" || continue
        total=$((total + run))
    done
    echo "$total"
}

# Percent of one core that processes $1 and $2 used over the next $seconds seconds: "A B".
measure_pair() {
    local a b
    a=$(cpu_ns "$1")
    b=$(cpu_ns "$2")
    sleep "$seconds"
    a=$(($(cpu_ns "$1") - a))
    b=$(($(cpu_ns "$2") - b))
    awk -v a="$a" -v b="$b" -v s="$seconds" 'BEGIN { printf "%.2f %.2f\n", a / (s * 1e7), b / (s * 1e7) }'
}

stop_xvfb() {
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
}

# The benchmark's figure for a line of its output: "BM_Name  12.3 us ...".
bench_us() {
    awk -v name="$1" '$1 == name || index($1, name "/") == 1 { v = $2; if ($3 == "ms") v *= 1000; if ($3 == "ns") v /= 1000; printf "%.0f", v }' "$2"
}

# The instructions and the gauge, as the game shows them before its first two keys.
mkdir -p "$work/sim"
cp "$here/data/vysl.txt" "$work/sim/"
(cd "$work/sim" && "$build/korval-sim" --snap snaps --keys "Enter Enter" >/dev/null 2>&1) || true

# Waits until the window shows the snapshot $1 enlarged by the scale $2.
wait_for_screen() {
    local reference
    reference="$work/ref-$2-$(basename "$1")"
    [ -f "$reference" ] || convert "$1" -sample "${2}00%" "$reference"
    expect_screen "$reference" "$work/shot.png"
}

declare -A figure
for scale in ${SCALES-1 2 3}; do
    # Sized so the window opens at this scale, with room to spare around it.
    start_xvfb "$((640 * scale + 160))x$((480 * scale + 120))"
    out="$work/bench-$scale.txt"
    "$build/korval_desktop_bench" >"$out" 2>/dev/null
    echo "== scale $scale: korval_desktop_bench"
    grep -E "^(BM_|waiting|animating|frame)" "$out"
    figure[$scale,whole]=$(bench_us BM_PresentWholeFrame "$out")
    figure[$scale,motion]=$(bench_us BM_PresentPairMotionFrame "$out")
    figure[$scale,keywait]=$(awk '/^waiting for a key/ { print $5 }' "$out")

    mkdir -p "$work/game-$scale"
    cp "$here/data/vysl.txt" "$work/game-$scale/"
    (cd "$work/game-$scale" && exec "$build/korval" >/dev/null 2>errors.txt) &
    game_pid=$!
    wait_for_window "$game_pid" "$work/game-$scale/errors.txt"
    figure[$scale,size]=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
    # Title, instructions: then the game waits on the gauge.
    wait_for_screen "$work/sim/snaps/0001.png" "$scale"
    xdotool key Return
    wait_for_screen "$work/sim/snaps/0002.png" "$scale"
    read -r figure["$scale",gauge] figure["$scale",gaugex] < <(measure_pair "$game_pid" "$xvfb_pid")
    # The round: drop-in and reveal, then seventeen seconds of shuffling; measured inside those.
    xdotool key Return
    sleep 6
    read -r figure["$scale",game] figure["$scale",server] < <(measure_pair "$game_pid" "$xvfb_pid")
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    stop_xvfb
done

if [ -n "${SCALES-1 2 3}" ]; then
echo
echo "== side by side (CPU in % of one core, ${seconds} s per figure)"
printf "%-44s %12s %12s %12s\n" "" "scale 1" "scale 2" "scale 3"
row() {
    printf "%-44s %12s %12s %12s\n" "$1" "${figure[1,$2]}" "${figure[2,$2]}" "${figure[3,$2]}"
}
row "window (pixels)" size
row "shuffle: the game" game
row "shuffle: the X server" server
for scale in 1 2 3; do
    figure[$scale,total]=$(awk -v a="${figure[$scale,game]}" -v b="${figure[$scale,server]}" 'BEGIN { printf "%.2f", a + b }')
done
row "shuffle: game + X server (goal <= 2)" total
row "waiting on the gauge: the game" gauge
row "waiting on the gauge: the X server" gaugex
row "waiting for a key, bench (goal <= 0.1)" keywait
row "present, every pixel new (us; goal <= 1000)" whole
row "present, a pair motion's frame (us)" motion
awk -v a="${figure[1,total]}" -v c="${figure[3,total]}" \
    'BEGIN { if (a > 0) printf "shuffle cost at scale 3 / scale 1: %.2f (goal <= 2)\n", c / a }'
fi

# Full screen: the window opens windowed, shows the title and the gauge, then goes full screen
# and the round starts.
echo
echo "== full screen, shuffle (CPU in % of one core, ${seconds} s per figure)"
printf "%-12s %10s %12s %12s\n" "screen" "the game" "the X server" "both"
for screen in ${FULL_SCREENS:-1280x960 1366x768 1920x1080 3840x2160}; do
    start_xvfb "$screen"
    mkdir -p "$work/full-$screen"
    cp "$here/data/vysl.txt" "$work/full-$screen/"
    (cd "$work/full-$screen" && exec "$build/korval" >/dev/null 2>errors.txt) &
    game_pid=$!
    wait_for_window "$game_pid" "$work/full-$screen/errors.txt"
    scale=$(($(xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, s, "x"); print s[1] }') / 640))
    wait_for_screen "$work/sim/snaps/0001.png" "$scale"
    xdotool key Return
    wait_for_screen "$work/sim/snaps/0002.png" "$scale"
    xdotool key alt+Return
    sleep 1
    xdotool key Return
    sleep 6
    read -r game server < <(measure_pair "$game_pid" "$xvfb_pid")
    awk -v s="$screen" -v a="$game" -v b="$server" 'BEGIN { printf "%-12s %10.2f %12.2f %12.2f\n", s, a, b, a + b }'
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    stop_xvfb
done

# The shuffle's pictures and the beeper's timing, each way pictures go up.
echo
echo "== the shuffle and the beeper (korval_desktop_shuffle_bench, seed 12; load: $(cut -d' ' -f1-3 /proc/loadavg))"
mkdir -p "$work/shuffle"
cp "$here/data/vysl.txt" "$work/shuffle/"
for way in ${SHUFFLE_WAYS:-surface vsync}; do
    start_xvfb 1280x1024
    echo "-- KORVAL_PRESENT=$way"
    (cd "$work/shuffle" && KORVAL_PRESENT="$way" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
        "$build/korval_desktop_shuffle_bench" 12 2>/dev/null) | grep -v "Thank you" || true
    stop_xvfb
done
