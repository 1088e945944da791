# Shared by the tests that play the real game in a private X server. Sourced; the caller
# defines `work` (its scratch folder) and `fail MESSAGE`, and kills $xvfb_pid when it ends; the
# helpers set variables for it (window, exit_status).
# shellcheck shell=bash disable=SC2154,SC2034

# A private X server of the given size (e.g. 800x600) on a free display: Xvfb picks the number
# and reports it when ready. -noreset: no server reset when the last client leaves, which would
# refuse the next game. Sets xvfb_pid and DISPLAY.
start_xvfb() {
    local size=$1
    rm -f "$work/display"
    exec 3>"$work/display"
    Xvfb -displayfd 3 -noreset -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb reported no display"
    DISPLAY=":$(head -n1 "$work/display")"
    export DISPLAY
}

# Waits for the game's window "KORVAL" and focuses it; sets window. $1 is the game's process,
# $2 its standard error, shown when it ends before a window appears.
wait_for_window() {
    local pid=$1 errors=$2
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^KORVAL$' 2>/dev/null | head -n1 || true)
        [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || fail "korval ended at start: $(cat "$errors")"
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window titled KORVAL"
    xdotool windowfocus --sync "$window"
}

# Waits up to 10 s for the game's process $1 to end, and sets exit_status to its exit code;
# fails when it runs on ($2 says after what).
wait_for_exit() {
    local pid=$1
    exit_status=0
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "korval did not end after $2"
    wait "$pid" || exit_status=$?
}

# Waits until the window (or with a third argument "root", the whole screen) shows exactly the
# picture in $1, taking shots into $2. The game's own animations run in real time, so allow
# for them.
expect_screen() {
    local reference=$1 shot=$2 what=${3:-$window} differing="" until=$((SECONDS + 90))
    while [ "$SECONDS" -lt "$until" ]; do
        if timeout 10 import -window "$what" "png:$shot" 2>/dev/null; then
            differing=$(compare -metric AE "$shot" "$reference" null: 2>&1 || true)
            [ "$differing" = "0" ] && return 0
        fi
        sleep 0.1
    done
    compare "$shot" "$reference" "$shot.diff.png" 2>/dev/null || true
    fail "window differs from $(basename "$reference") in $differing pixels (see $shot.diff.png)"
}

# The virtual second, three seconds after the trace's last key read, at which an Esc lands
# while the round animates (in the choice or the menu it would do nothing).
esc_second_after_last_key() {
    local last_ms
    last_ms=$(awk '$2 == "ReadKey" { t = $1 } END { print t + 0 }' "$1")
    echo $((last_ms / 1000 + 3))
}
