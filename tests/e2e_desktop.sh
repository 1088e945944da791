#!/usr/bin/env bash
# Plays the real desktop game in a private X server (Xvfb) with keys from xdotool:
#  - the window "KORVAL" appears at the largest whole scale that fits the screen (2 on a
#    1400 x 1100 screen), its pixels sharp: the snapshot doubled by nearest neighbour;
#  - Alt+Enter does not reach the game; the window resized to 640 x 480 shows scale 1;
#  - keys drive it from the title through the gauge into a round, and before each key the
#    window shows, pixel for pixel, what korval-sim snapshots for the same keys;
#  - Esc in the round ends it with exit code 1 and the sign-off on standard output;
#  - the close button ends it the same way, pressed while the game waits for a key and while
#    it draws its opening.
# Usage: e2e_desktop.sh KORVAL KORVAL_SIM SEND_CLOSE VYSL_TXT
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail

korval=$1
sim=$2
send_close=$3
table=$4

# The keys as korval-sim tokens; xdotool names follow from them. They lead through the
# instructions and the gauge into a round; Esc follows while the round animates, where it quits
# whatever the shells do (in the choice or the menu it would do nothing).
keys=(Enter 5 Up Down 9 Enter)

for tool in Xvfb xdotool import compare convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (Debian: xvfb xdotool imagemagick)"
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/korval-e2e.XXXXXX")
xvfb_pid=""
game_pid=""
passed=0
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    if [ "$passed" = 1 ]; then rm -rf "$work"; else echo "files kept in $work"; fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# A private X server on a free display: Xvfb picks the number and reports it when ready.
# -noreset: no server reset when the last client leaves, which would refuse the next game.
exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -screen 0 1400x1100x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb reported no display"
export DISPLAY=":$(head -n1 "$work/display")"
echo "X server on $DISPLAY"

# What the game shows each time it blocks for a key, from the headless driver.
mkdir -p "$work/sim"
cp "$table" "$work/sim/vysl.txt"
(cd "$work/sim" && "$sim" --snap snaps --keys "${keys[*]}" --trace trace.txt >stdout.txt 2>stderr.txt) || true
snaps=("$work"/sim/snaps/*.png)
# The last snapshot is the one taken at the end of the run; the others precede a key each.
steps=$((${#snaps[@]} - 1))
[ "$steps" -gt "${#keys[@]}" ] && steps=${#keys[@]}
[ "$steps" -ge 1 ] || fail "korval-sim took no snapshot before a key"
# The sign-off as the headless run prints it after Esc, three seconds into the round.
last_key_ms=$(awk '$2 == "ReadKey" { t = $1 } END { print t + 0 }' "$work/sim/trace.txt")
esc_at=$((last_key_ms / 1000 + 3))
(cd "$work/sim" && "$sim" --keys "${keys[*]:0:$steps} Esc@$esc_at" >esc.txt 2>/dev/null) || true
convert "${snaps[0]}" -sample 200% "$work/sim/first-x2.png"

xkey() {
    case "$1" in
    Enter) echo Return ;;
    Esc) echo Escape ;;
    Space) echo space ;;
    PgUp) echo Prior ;;
    PgDn) echo Next ;;
    *) echo "$1" ;;
    esac
}

start_game() {
    mkdir -p "$work/$1"
    cp "$table" "$work/$1/vysl.txt"
    (cd "$work/$1" && exec "$korval" >stdout.txt 2>stderr.txt) &
    game_pid=$!
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^KORVAL$' 2>/dev/null | head -n1 || true)
        [ -n "$window" ] && break
        kill -0 "$game_pid" 2>/dev/null || fail "korval ended at start: $(cat "$work/$1/stderr.txt")"
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window titled KORVAL"
    xdotool windowfocus --sync "$window"
}

# Waits until the window shows exactly the picture in $1.
# The game's own animations run in real time here, so allow for them.
expect_screen() {
    local reference=$1 shot=$2 differing="" until=$((SECONDS + 90))
    while [ "$SECONDS" -lt "$until" ]; do
        if import -window "$window" "png:$shot" 2>/dev/null; then
            differing=$(compare -metric AE "$shot" "$reference" null: 2>&1 || true)
            [ "$differing" = "0" ] && return 0
        fi
        sleep 0.1
    done
    compare "$shot" "$reference" "$shot.diff.png" 2>/dev/null || true
    fail "window differs from $(basename "$reference") in $differing pixels (see $shot.diff.png)"
}

# Waits for the game to end and checks exit code 1 and the sign-off of the headless run.
expect_sign_off() {
    local status=0
    for _ in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "korval did not end after $2"
    wait "$game_pid" || status=$?
    game_pid=""
    [ "$status" = 1 ] || fail "exit code $status after $2, expected 1"
    cmp -s "$work/$1/stdout.txt" "$work/sim/esc.txt" ||
        fail "standard output after $2: '$(cat "$work/$1/stdout.txt")', korval-sim: '$(cat "$work/sim/esc.txt")'"
    [ -s "$work/$1/stdout.txt" ] || fail "no sign-off after $2"
}

# ---- Play: the window, the screens before each key, then Esc in the round ----
start_game play
geometry=$(xdotool getwindowgeometry "$window")
grep -q "Geometry: 1280x960" <<<"$geometry" || fail "window is not at scale 2: $geometry"
expect_screen "$work/sim/first-x2.png" "$work/play/scale2.png"
# Alt+Enter belongs to the window: were it Enter, the game would leave its first screen.
xdotool key alt+Return
sleep 0.5
xdotool windowsize --sync "$window" 640 480
for ((i = 0; i < steps; i++)); do
    expect_screen "${snaps[$i]}" "$work/play/screen$((i + 1)).png"
    xdotool key "$(xkey "${keys[$i]}")"
done
echo "matched $steps screens of korval-sim"
# Three seconds into the round: the idle wait or the drop-in, both of which poll for keys.
sleep 3
xdotool key Escape
expect_sign_off play "Esc"

# ---- The close button while the game waits for a key ----
start_game close
expect_screen "$work/sim/first-x2.png" "$work/close/screen1.png"
"$send_close" "$window"
expect_sign_off close "the close button"

# ---- The close button while the game draws its opening (a timed wait, not a key read) ----
start_game close-busy
sleep 1
"$send_close" "$window"
expect_sign_off close-busy "the close button during the opening"

passed=1
echo "desktop end-to-end: passed"
