# Shared by the tests that play the real game in a private X server. Sourced; the caller
# defines `work` (its scratch folder) and kills $xvfb_pid when it ends; the helpers set variables
# for it (window, exit_status). Every wait is for what it must see, with a limit generous enough
# for a loaded machine, and says what it waited for when it gives up.
# shellcheck shell=bash disable=SC2154,SC2034

# Ends the test: one line saying why.
fail() {
    echo "FAIL: $*"
    exit 1
}

# Waits until a line of file $2 matches the basic regular expression $1; $3 says what that is.
# With a process $4, fails as soon as it has ended without writing it.
wait_for_line() {
    local pattern=$1 file=$2 what=$3 pid=${4:-} until=$((SECONDS + 120))
    until grep -q -- "$pattern" "$file" 2>/dev/null; do
        if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
            grep -q -- "$pattern" "$file" 2>/dev/null && return 0
            fail "korval ended without $what"
        fi
        [ "$SECONDS" -lt "$until" ] || fail "no $what in $file after 120 s"
        sleep 0.02
    done
}

# Copies the game's standard output into file $1 as it comes, and holds the game still (SIGSTOP)
# the moment a line matches the extended regular expression $2 (its sign-off, a report): what
# the window shows after it lasts 1.5 s of wall time from when the game goes on, which a look
# on a loaded machine could miss. Used as `exec korval > >(stop_at_line FILE PATTERN)`: the
# game is the reader's parent.
stop_at_line() {
    local file=$1 pattern=$2 me=$BASHPID game line
    game=$(ps -o ppid= -p "$me" | tr -d ' ')
    : >"$file"
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$file"
        [[ $line =~ $pattern ]] && kill -STOP "$game" 2>/dev/null
    done
    printf '%s' "$line" >>"$file"
}

# Holds process $1 still (SIGSTOP): 0 once it has stopped, 1 when it has ended (a zombie takes
# the signal but has no window). On a loaded machine the stop lands some time after kill returns.
hold_still() {
    local pid=$1 state="" until=$((SECONDS + 60))
    kill -STOP "$pid" 2>/dev/null || return 1
    while [ "$SECONDS" -lt "$until" ]; do
        state=$(ps -o stat= -p "$pid" 2>/dev/null || true)
        case "$state" in
        T*) return 0 ;;
        Z* | "") return 1 ;;
        esac
        sleep 0.01
    done
    fail "korval did not stop within 60 s of SIGSTOP (state $state)"
}

# Waits until the game's process $1, started with KORVAL_STOP_BEFORE_CLOSE in its environment,
# has stopped itself just before closing its window, its last picture up ($2 says after what):
# 0 then; it stays so until it is let go (SIGCONT, as wait_for_exit sends). That picture (the
# sign-off's text screen, a report) lasts as long as the test needs, however slow its looks.
wait_until_held() {
    local pid=$1 state="" until=$((SECONDS + 300))
    while [ "$SECONDS" -lt "$until" ]; do
        state=$(ps -o stat= -p "$pid" 2>/dev/null || true)
        case "$state" in
        T*) return 0 ;;
        Z* | "") fail "korval ended after $2 without stopping before it closed its window" ;;
        esac
        sleep 0.05
    done
    fail "korval did not stop before closing its window within 300 s after $2 (state $state)"
}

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
    local until=$((SECONDS + 60))
    until [ -s "$work/display" ]; do
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
        [ "$SECONDS" -lt "$until" ] || fail "Xvfb reported no display in 60 s"
        sleep 0.1
    done
    DISPLAY=":$(head -n1 "$work/display")"
    export DISPLAY
}

# Waits for the game's window "KORVAL" and focuses it; sets window. $1 is the game's process,
# $2 its standard error, shown when it ends before a window appears.
wait_for_window() {
    local pid=$1 errors=$2 until=$((SECONDS + 120))
    window=""
    while [ -z "$window" ]; do
        window=$(xdotool search --onlyvisible --name '^KORVAL$' 2>/dev/null | head -n1 || true)
        [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || fail "korval ended at start: $(cat "$errors")"
        [ "$SECONDS" -lt "$until" ] || fail "no window titled KORVAL in 120 s"
        sleep 0.1
    done
    xdotool windowfocus --sync "$window"
}

# Waits up to 300 s for the game's process $1 to end, and sets exit_status to its exit code;
# fails when it runs on ($2 says after what).
wait_for_exit() {
    local pid=$1 until=$((SECONDS + 300))
    exit_status=0
    # Let go, if it stopped itself before closing its window or stop_at_line held it at its
    # sign-off, and no look has let it go since. Only a game stopped so (state T): a SIGCONT
    # also cancels the stop a sanitizer's leak check puts on the game's threads as it exits
    # (state t), and that check then waits for ever.
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$until" ]; do
        case "$(ps -o stat= -p "$pid" 2>/dev/null || true)" in
        T*) kill -CONT "$pid" 2>/dev/null || true ;;
        esac
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "korval did not end in 300 s after $2"
    wait "$pid" || exit_status=$?
}

# Waits until the window (or with a third argument "root", the whole screen) shows exactly the
# picture in $1, taking shots into $2. The game's own animations run in real time, so allow
# for them.
expect_screen() {
    local reference=$1 shot=$2 what=${3:-$window} differing="" until=$((SECONDS + 300))
    while [ "$SECONDS" -lt "$until" ]; do
        if timeout 10 import -window "$what" "png:$shot" 2>/dev/null; then
            differing=$(compare -metric AE "$shot" "$reference" null: 2>&1 || true)
            [ "$differing" = "0" ] && return 0
        fi
        sleep 0.1
    done
    compare "$shot" "$reference" "$shot.diff.png" 2>/dev/null || true
    fail "window differs from $(basename "$reference") in $differing pixels after 300 s of looks (see $shot.diff.png)"
}

# The virtual second, three seconds after the trace's last key read, at which an Esc lands
# while the round animates (in the choice or the menu it would do nothing).
esc_second_after_last_key() {
    local last_ms
    last_ms=$(awk '$2 == "ReadKey" { t = $1 } END { print t + 0 }' "$1")
    echo $((last_ms / 1000 + 3))
}
