#!/usr/bin/env bash
# Plays the real desktop game in private X servers (Xvfb) with keys and clicks from xdotool.
#  - With --whole-scale at scales 1, 2 and 3 (screens sized so the window opens at that scale),
#    bare and under a window manager (openbox, started here): the window shows korval-sim's
#    first snapshot enlarged by that whole number, pixel for pixel; Alt+Enter makes it full
#    screen (the picture at the largest whole scale, centred on black) and back; a window
#    resized to no multiple shows the picture at the next smaller whole scale with a black
#    border; the close button then shows the text screen with the sign-off, equal to
#    korval-sim's last snapshot scaled the same way, and the game ends with exit code 1.
#  - Without it, the picture fills: full screen where that is a whole scale, pixel for pixel;
#    full screen at no whole scale, and a window shrunk below 640 x 480, as measured on the shot
#    (korval-fit-measure): the largest 4:3 size that fits, centred, each game pixel as wide and
#    as high as the others within one device pixel. The fit part measures full screen on the
#    1366 x 768 and 1440 x 900 screens of laptops the same way and prints the figures.
#  - A left click on the picture is Enter on the instructions and the gauge (play part).
#  - Keys drive it from the title through the gauge into a round, and before each key the
#    window shows, pixel for pixel, what korval-sim snapshots for the same keys; Alt+Enter does
#    not reach the game;
#  - Esc in the round ends it with exit code 1, the text screen in the window and the sign-off
#    on standard output;
#  - the close button ends it the same way, pressed while the game waits for a key and while
#    it draws its opening;
#  - SIGTERM, SIGINT or the close button on the sign-off's text screen after Esc only cut it
#    short: exit code 1 and one sign-off;
#  - a run-time error (a table with Unix line ends, mid-shuffle; no table, at start) shows its
#    report on the window's text screen, and on standard output with its exit code as before;
#  - with standard output and error (or all three) closed and no sound device, descriptors 0-2
#    are /dev/null, the game plays and the close button ends it with 1;
#  - with standard output a pipe whose reader has gone, Esc still ends it with 1 after the
#    sign-off.
# Usage: e2e-desktop.sh KORVAL KORVAL_SIM SEND_CLOSE VYSL_TXT [PART [FIT_MEASURE]]
# PART runs a part alone, so ctest can run the parts side by side, each with its own X servers:
# bare (the scales without a window manager), wm (under openbox), play (keys, a click, Esc and
# the close button), hostile (signals, run-time error reports, closed descriptors and pipes),
# fit (full screen on laptop screens); default all. FIT_MEASURE is korval-fit-measure, by
# default beside SEND_CLOSE.
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or openbox is missing.
set -euo pipefail

korval=$1
sim=$2
send_close=$3
table=$4
part=${5:-all}
measure=${6:-$(dirname "$send_close")/korval-fit-measure}
case "$part" in
all) window_managers=("" openbox) ;;
bare) window_managers=("") ;;
wm) window_managers=(openbox) ;;
play | hostile | fit | replay) window_managers=() ;;
*) echo "unknown part $part (all, bare, wm, play, hostile, fit or replay)" >&2; exit 64 ;;
esac

# The keys as korval-sim tokens; xdotool names follow from them. They lead through the
# instructions and the gauge into a round; Esc follows while the round animates, where it quits
# whatever the shells do (in the choice or the menu it would do nothing).
keys=(Enter 5 Up Down 9 Enter)

for tool in Xvfb xdotool import compare convert openbox xprop xlogo; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (Debian: xvfb xdotool imagemagick openbox x11-utils x11-apps)"
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/korval-e2e.XXXXXX")
# Every game keeps its replay: here, not in the tester's home.
export XDG_STATE_HOME="$work/state"
xvfb_pid=""
wm_pid=""
game_pid=""
passed=0
cleanup() {
    [ -n "$game_pid" ] && kill -CONT "$game_pid" 2>/dev/null && kill "$game_pid" 2>/dev/null || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    if [ "$passed" = 1 ]; then rm -rf "$work"; else echo "files kept in $work"; fi
}
trap cleanup EXIT

# shellcheck source=tests/support/x-session.sh
. "$(dirname "$0")/../support/x-session.sh"

# A private X server of the given size; with "openbox" as the second argument a window manager
# runs on it too.
start_x() {
    local size=$1 wm=${2:-}
    start_xvfb "$size"
    if [ "$wm" = openbox ]; then
        openbox >"$work/openbox.log" 2>&1 &
        wm_pid=$!
        # Ready once it answers for the desktops it manages.
        local until=$((SECONDS + 60))
        until xdotool get_num_desktops >/dev/null 2>&1; do
            [ "$SECONDS" -lt "$until" ] || fail "openbox did not start in 60 s: $(cat "$work/openbox.log")"
            sleep 0.1
        done
    fi
    echo "X server ${size} on $DISPLAY${wm:+ under $wm}"
}

stop_x() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null || true
    wm_pid=""
    kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
}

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
esc_at=$(esc_second_after_last_key "$work/sim/trace.txt")
(cd "$work/sim" && "$sim" --snap esc-snaps --keys "${keys[*]:0:$steps} Esc@$esc_at" >esc.txt 2>/dev/null) || true
esc_snaps=("$work"/sim/esc-snaps/*.png)
text_screen="${esc_snaps[${#esc_snaps[@]} - 1]}"
[ "$(identify -format %wx%h "$text_screen")" = 640x400 ] ||
    fail "korval-sim's last snapshot after Esc is not the 640 x 400 text screen"

# A snapshot as a window or screen of the given size shows it: enlarged by a whole number,
# centred on black.
placed() {
    local picture=$1 scale=$2 size=$3 out=$4
    convert "$picture" -sample "${scale}00%" -background black -gravity center -extent "$size" \
        "$out"
}

# The window manager's frame around the game's window: "LEFT RIGHT TOP BOTTOM", once it is set.
frame_extents() {
    local extents="" until=$((SECONDS + 120))
    while [ "$SECONDS" -lt "$until" ]; do
        extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
        [ -n "$extents" ] && break
        sleep 0.1
    done
    [ -n "$extents" ] || fail "no frame extents from the window manager in 120 s"
    echo "${extents//,/ }"
}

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

# Starts the game in $work/$1 as the shell command in $2 starts it (from that folder, "$korval"
# for the game).
start_game_as() {
    mkdir -p "$work/$1"
    cp "$table" "$work/$1/vysl.txt"
    (cd "$work/$1" && eval "exec $2") &
    game_pid=$!
    wait_for_window "$game_pid" "$work/$1/stderr.txt"
}

# Starts the game in $work/$1 with its outputs in stdout.txt and stderr.txt there; $2 is an
# option for the game (--whole-scale).
start_game() {
    start_game_as "$1" "\"\$korval\" ${2:-} >stdout.txt 2>stderr.txt"
}

# The same, for a game whose last picture is looked at: it stops itself before it closes its
# window (wait_until_held), and goes on when wait_for_exit lets it go.
start_held_game() {
    start_game_as "$1" "env KORVAL_STOP_BEFORE_CLOSE=1 \"\$korval\" ${2:-} >stdout.txt 2>stderr.txt"
}

# Waits until the window has the size $1 (WIDTHxHEIGHT).
expect_size() {
    local geometry="" until=$((SECONDS + 120))
    while [ "$SECONDS" -lt "$until" ]; do
        geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null | awk '/Geometry/ { print $2 }')
        [ "$geometry" = "$1" ] && return 0
        sleep 0.1
    done
    fail "window is $geometry, expected $1 (waited 120 s)"
}

# Once the sign-off is on standard output, the window shows the text screen for 1.5 s of the
# game's wall clock, which runs on however slow the machine: the game (start_held_game) stops
# itself with it up before it closes the window, and is looked at then, at leisure.
expect_text_screen() {
    local dir=$1 reference=$2 shot=$3
    wait_for_line "Thank you" "$work/$dir/stdout.txt" "a sign-off on standard output" "$game_pid"
    wait_until_held "$game_pid" "its sign-off"
    expect_screen "$reference" "$shot"
}

# Waits for the game to end with exit code 1 ($2 says after what).
expect_exit_1() {
    wait_for_exit "$game_pid" "$2"
    game_pid=""
    [ "$exit_status" = 1 ] || fail "exit code $exit_status after $2, expected 1"
}

# Waits for the game to end and checks exit code 1 and the sign-off of the headless run.
expect_sign_off() {
    expect_exit_1 "$1" "$2"
    cmp -s "$work/$1/stdout.txt" "$work/sim/esc.txt" ||
        fail "standard output after $2: '$(cat "$work/$1/stdout.txt")', korval-sim: '$(cat "$work/sim/esc.txt")'"
    [ -s "$work/$1/stdout.txt" ] || fail "no sign-off after $2"
}

# ---- Every scale, bare and under a window manager ----
# With --whole-scale: screen sizes at which the window opens at scales 1, 2 and 3, and a window
# size that is no multiple of the screen, where the picture drops to the next smaller whole scale.
check_scale() {
    local scale=$1 screen=$2 resized=$3 wm=${4:-}
    local name="scale$scale${wm:+-$wm}"
    local width=$((640 * scale)) height=$((480 * scale))
    local smaller=$(((${resized%x*} / 640 < ${resized#*x} / 480) ? ${resized%x*} / 640 : ${resized#*x} / 480))
    local text_scale=$(((${resized%x*} / 640 < ${resized#*x} / 400) ? ${resized%x*} / 640 : ${resized#*x} / 400))
    local full=$(((${screen%x*} / 640 < ${screen#*x} / 480) ? ${screen%x*} / 640 : ${screen#*x} / 480))
    mkdir -p "$work/$name"
    placed "${snaps[0]}" "$scale" "${width}x${height}" "$work/$name/window-ref.png"
    placed "${snaps[0]}" "$full" "$screen" "$work/$name/full-ref.png"
    placed "${snaps[0]}" "$smaller" "$resized" "$work/$name/resized-ref.png"
    placed "$text_screen" "$text_scale" "$resized" "$work/$name/text-ref.png"

    start_x "$screen" "$wm"
    start_held_game "$name" --whole-scale
    expect_size "${width}x${height}"
    expect_screen "$work/$name/window-ref.png" "$work/$name/window.png"
    xdotool key alt+Return
    expect_screen "$work/$name/full-ref.png" "$work/$name/full.png" root
    xdotool key alt+Return
    expect_size "${width}x${height}"
    expect_screen "$work/$name/window-ref.png" "$work/$name/back.png"
    xdotool windowsize "$window" "${resized%x*}" "${resized#*x}"
    expect_size "$resized"
    expect_screen "$work/$name/resized-ref.png" "$work/$name/resized.png"
    "$send_close" "$window"
    expect_text_screen "$name" "$work/$name/text-ref.png" "$work/$name/text.png"
    expect_sign_off "$name" "the close button at scale $scale${wm:+ under $wm}"
    stop_x
    echo "scale $scale${wm:+ under $wm}: window, full screen and back, resized, text screen"
}

# The first snapshot as korval-fit-measure reads it.
convert "${snaps[0]}" -depth 8 "ppm:$work/sim/first.ppm"

# Waits until the window (or with "root" as $4, the whole screen) shows the first snapshot in an
# area of $2 (WIDTHxHEIGHT) as the game's own rule must draw it, measured on shots into $1: the
# largest 4:3 size that fits, centred, every game pixel as wide and as high as the others within
# one device pixel, and edges blurred over one device pixel at most. Prints what was measured,
# under the label $3.
expect_fit() {
    local shot=$1 area=$2 label=$3 what=${4:-$window} until=$((SECONDS + 300)) measured=""
    local area_w=${area%x*} area_h=${area#*x} want_w want_h
    if ((area_w * 480 <= area_h * 640)); then
        want_w=$area_w want_h=$((480 * area_w / 640))
    else
        want_w=$((640 * area_h / 480)) want_h=$area_h
    fi
    local want_rect="$(((area_w - want_w) / 2)) $(((area_h - want_h) / 2)) $want_w $want_h"
    while [ "$SECONDS" -lt "$until" ]; do
        if timeout 10 import -window "$what" -depth 8 "ppm:$shot.ppm" 2>/dev/null &&
            measured=$("$measure" "$work/sim/first.ppm" "$shot.ppm" 2>&1); then
            local rect
            rect=$(awk '$1 == "rect" { print $2, $3, $4, $5 }' <<<"$measured")
            read -r _ columns_seen column_least column_most column_blur < <(grep '^columns' <<<"$measured")
            read -r _ rows_seen row_least row_most row_blur < <(grep '^rows' <<<"$measured")
            # Below the game's size some game pixels have no device pixel: the rectangle alone.
            if [ "$rect" = "$want_rect" ] &&
                { [ "$columns_seen" -gt 0 ] && [ "$rows_seen" -gt 0 ] || [ "$want_h" -lt 480 ]; } &&
                ((column_most - column_least <= 1 && row_most - row_least <= 1)) &&
                ((column_blur <= 1 && row_blur <= 1)); then
                convert "$shot.ppm" "$shot" && rm -f "$shot.ppm"
                # The share of the side that limits the picture, in tenths of a percent.
                local got_w got_h share
                read -r _ _ got_w got_h <<<"$rect"
                if ((area_w * 480 <= area_h * 640)); then share=$((1000 * got_w / area_w)); else share=$((1000 * got_h / area_h)); fi
                echo "$label: picture ${got_w}x${got_h} in ${area}, $((share / 10)).$((share % 10)) % of the limiting side;" \
                    "game pixels ${column_least}-${column_most} wide ($columns_seen seen)," \
                    "${row_least}-${row_most} high ($rows_seen seen)"
                return 0
            fi
        fi
        sleep 0.1
    done
    [ -f "$shot.ppm" ] && convert "$shot.ppm" "$shot" 2>/dev/null
    fail "$label: the picture is not the sharp fit of $area (want rect $want_rect; measured: ${measured//$'\n'/; }; see $shot)"
}

# Without --whole-scale: the window opens at the largest whole scale that fits, pixel for pixel;
# full screen fills the screen, exact where that is a whole scale, else by the sharp rule; and,
# with a size as $3, a window shrunk to it shows the picture scaled down to fit, centred.
check_fit() {
    local screen=$1 wm=${2:-} shrunk=${3:-}
    local name="fit-$screen${wm:+-$wm}"
    local screen_w=${screen%x*} screen_h=${screen#*x}
    local left=0 right=0 top=0 bottom=0
    mkdir -p "$work/$name"
    start_x "$screen" "$wm"
    start_game "$name"
    # The window opens at the largest whole scale at which it fits the screen with its frame.
    [ -n "$wm" ] && read -r left right top bottom < <(frame_extents)
    local room_w=$((screen_w - left - right)) room_h=$((screen_h - top - bottom))
    local scale=$((room_w / 640 < room_h / 480 ? room_w / 640 : room_h / 480))
    local width=$((640 * scale)) height=$((480 * scale))
    placed "${snaps[0]}" "$scale" "${width}x${height}" "$work/$name/window-ref.png"
    expect_size "${width}x${height}"
    expect_screen "$work/$name/window-ref.png" "$work/$name/window.png"
    xdotool key alt+Return
    if ((screen_w % 640 == 0 && (screen_w / 640) * 480 <= screen_h)); then
        placed "${snaps[0]}" $((screen_w / 640)) "$screen" "$work/$name/full-ref.png"
        expect_screen "$work/$name/full-ref.png" "$work/$name/full.png" root
        echo "$screen full screen: a whole scale, pixel for pixel"
    else
        expect_fit "$work/$name/full.png" "$screen" "$screen full screen" root
    fi
    xdotool key alt+Return
    expect_size "${width}x${height}"
    expect_screen "$work/$name/window-ref.png" "$work/$name/back.png"
    if [ -n "$shrunk" ]; then
        xdotool windowsize "$window" "${shrunk%x*}" "${shrunk#*x}"
        expect_size "$shrunk"
        expect_fit "$work/$name/shrunk.png" "$shrunk" "a window shrunk to $shrunk${wm:+ under $wm}"
    fi
    "$send_close" "$window"
    expect_sign_off "$name" "the close button in the fit at $screen${wm:+ under $wm}"
    stop_x
}

if [ "$part" = fit ]; then
    # Full screen on the screens of common laptops.
    check_fit 1366x768
    check_fit 1440x900
    passed=1
    exit 0
fi

for wm in "${window_managers[@]}"; do
    check_scale 1 1000x800 900x700 "$wm"
    check_scale 2 1400x1100 1200x900 "$wm"
    check_scale 3 2000x1500 1600x1100 "$wm"
    # A window manager keeps the window's least size, 640 x 480; only another client on a bare
    # X server shrinks it below.
    check_fit 1280x1000 "$wm" "$([ -z "$wm" ] && echo 600x420)"
    check_fit 1000x800 "$wm"
done

# Under a window manager: the window opens with its frame inside the screen (2x and a frame do
# not fit 1280 x 1024, 1x does), and the click that gives it the focus back from another
# client acts too: at the instructions it is Enter, and the gauge follows.
check_place_and_focus_click() {
    local name=place-openbox frame left right top bottom x y width height
    start_x 1280x1024 openbox
    start_game "$name"
    read -r x y width height < <(xdotool getwindowgeometry "$window" | awk '
        /Position/ { split($2, p, ",") } /Geometry/ { split($2, g, "x") }
        END { print p[1], p[2], g[1], g[2] }')
    read -r left right top bottom < <(frame_extents)
    frame="$left,$right,$top,$bottom"
    if [ $((x - left)) -lt 0 ] || [ $((y - top)) -lt 0 ] ||
        [ $((x + width + right)) -gt 1280 ] || [ $((y + height + bottom)) -gt 1024 ]; then
        fail "the framed window ${width}x${height}+$x+$y (frame $frame) is not inside 1280x1024"
    fi
    placed "${snaps[0]}" 1 "${width}x${height}" "$work/$name/instructions-ref.png"
    placed "${snaps[1]}" 1 "${width}x${height}" "$work/$name/gauge-ref.png"
    expect_screen "$work/$name/instructions-ref.png" "$work/$name/instructions.png"
    xlogo -geometry 200x200+0+0 &
    local other_pid=$! other="" until=$((SECONDS + 120))
    while [ "$SECONDS" -lt "$until" ]; do
        other=$(xdotool search --onlyvisible --class xlogo 2>/dev/null | head -n1 || true)
        [ -n "$other" ] && break
        sleep 0.1
    done
    [ -n "$other" ] || fail "xlogo did not show in 120 s"
    xdotool windowactivate --sync "$other"
    [ "$(xdotool getwindowfocus)" != "$window" ] || fail "the game kept the focus"
    xdotool mousemove --window "$window" $((width / 2)) $((height / 2)) click 1
    expect_screen "$work/$name/gauge-ref.png" "$work/$name/gauge.png"
    kill "$other_pid" 2>/dev/null || true
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    stop_x
    echo "under openbox on 1280x1024: ${width}x${height}+$x+$y, frame $frame inside; the focus click acts"
}
[ "$part" = wm ] && check_place_and_focus_click

case "$part" in bare | wm) passed=1; exit 0 ;; esac

# From the first screen into the round in a 640 x 480 window, then Esc while it animates. With
# "click" as $2, each Enter is a left click on the picture instead: anywhere before the gauge,
# and on the gauge on the level it shows (9, its tick at y 60), which is its Enter; the screens
# that follow must be the same.
play_to_esc() {
    xdotool windowsize "$window" 640 480
    expect_size 640x480
    for ((i = 0; i < steps; i++)); do
        expect_screen "${snaps[$i]}" "$work/$1/screen$((i + 1)).png"
        if [ "${2:-}" = click ] && [ "${keys[$i]}" = Enter ]; then
            if [ "$i" = $((steps - 1)) ]; then
                xdotool mousemove --window "$window" 200 60 click 1
            else
                xdotool mousemove --window "$window" 320 240 click 1
            fi
        else
            xdotool key "$(xkey "${keys[$i]}")"
        fi
    done
    echo "$1: matched $steps screens of korval-sim"
    # Three seconds into the round: the idle wait or the drop-in, both of which poll for keys.
    sleep 3
    xdotool key Escape
}

# ---- Replays: a game played in the window, played again by korval-sim and by the window ----
if [ "$part" = replay ]; then
    start_x 1400x1100
    start_game recorded "--record game.korval-replay"
    play_to_esc recorded
    expect_sign_off recorded "Esc"
    recorded=$work/recorded/game.korval-replay
    cmp -s "$XDG_STATE_HOME/korval/last.korval-replay" "$recorded" ||
        fail "the last game's replay is not the one --record wrote"
    # korval-sim takes every answer as the window gave it: the screens before each key are the
    # window's, and recorded again, the replay is the same bytes.
    status=0
    (cd "$work/recorded" && "$sim" --replay game.korval-replay --snap snaps \
        --record again.korval-replay >sim-stdout.txt 2>sim-stderr.txt) || status=$?
    [ "$status" = 1 ] || fail "korval-sim --replay: exit $status: $(cat "$work/recorded/sim-stderr.txt")"
    cmp -s "$work/recorded/again.korval-replay" "$recorded" ||
        fail "korval-sim read the window's replay differently"
    for ((i = 0; i < steps; i++)); do
        [ "$(compare -metric AE "$work/recorded/snaps/$(printf %04d $((i + 1))).png" "${snaps[$i]}" null: 2>&1)" = 0 ] ||
            fail "korval-sim's replay shows another screen before key $((i + 1))"
    done
    echo "replay: the window's game replayed by korval-sim, $steps screens and every answer equal"
    # The window plays it at the recorded pace, to the same sign-off.
    start_game watched "--replay \"$recorded\""
    until=$((SECONDS + 180))
    until grep -q "Thank you" "$work/watched/stdout.txt" 2>/dev/null; do
        [ "$SECONDS" -lt "$until" ] || fail "the window's replay shows no sign-off"
        kill -0 "$game_pid" 2>/dev/null || fail "korval --replay ended: $(cat "$work/watched/stderr.txt")"
        sleep 0.1
    done
    expect_sign_off watched "the replay"
    # korval-sim's recording in the window; Esc ends it at once.
    start_game stopped "--replay \"$(dirname "$table")/../tests/data/replays/won.korval-replay\""
    xdotool key Escape
    expect_exit_1 stopped "Esc in a replay"
    cmp -s "$XDG_STATE_HOME/korval/last.korval-replay" "$recorded" ||
        fail "a replay watched took the place of the last game's"
    # A replay that cannot be played: one line, exit 64, no window.
    status=0
    (cd "$work/recorded" && "$korval" --replay vysl.txt >refused.txt 2>&1) || status=$?
    [ "$status" = 64 ] && [ "$(wc -l <"$work/recorded/refused.txt")" = 1 ] ||
        fail "a bad replay: exit $status, $(cat "$work/recorded/refused.txt")"
    echo "replay: played in the window to the sign-off; Esc ends one; a bad one is refused"
    # A game recorded on the page in Chromium: the window plays it to the end korval-sim plays
    # it to, the same exit and the same sign-off.
    page_replay=$(dirname "$table")/../tests/data/replays/page-chromium.korval-replay
    mkdir -p "$work/page-sim"
    cp "$table" "$work/page-sim/vysl.txt"
    sim_status=0
    (cd "$work/page-sim" && "$sim" --replay "$page_replay" >stdout.txt 2>stderr.txt) || sim_status=$?
    [ -s "$work/page-sim/stdout.txt" ] || fail "korval-sim's replay of the page's game: no sign-off"
    start_game page "--replay \"$page_replay\""
    wait_for_exit "$game_pid" "the page's replay"
    game_pid=""
    [ "$exit_status" = "$sim_status" ] ||
        fail "the page's replay: exit $exit_status in the window, $sim_status in korval-sim: $(cat "$work/page/stderr.txt")"
    cmp -s "$work/page/stdout.txt" "$work/page-sim/stdout.txt" ||
        fail "the page's replay: '$(cat "$work/page/stdout.txt")' in the window, '$(cat "$work/page-sim/stdout.txt")' in korval-sim"
    echo "replay: the page's game played in the window to korval-sim's end (exit $sim_status)"
    passed=1
    exit 0
fi

start_x 1400x1100
placed "${snaps[0]}" 2 1280x960 "$work/sim/first-x2.png"
if [ "$part" != hostile ]; then

# ---- Play: the screens before each key, then Esc in the round ----
start_held_game play
expect_size 1280x960
# Alt+Enter belongs to the window: were it Enter, the game would leave its first screen.
xdotool key alt+Return
sleep 0.5
xdotool key alt+Return
expect_size 1280x960
play_to_esc play click
placed "$text_screen" 1 640x480 "$work/play/text-ref.png"
expect_text_screen play "$work/play/text-ref.png" "$work/play/text.png"
expect_sign_off play "Esc"

# ---- F12 at the instructions and the gauge: korval-sim's snapshots, byte for byte, in the
# pictures folder that user-dirs.dirs names; a line on standard output for each ----
mkdir -p "$work/f12/config" "$work/f12/pictures"
echo "XDG_PICTURES_DIR=\"$work/f12/pictures\"" >"$work/f12/config/user-dirs.dirs"
start_game_as f12 "env XDG_CONFIG_HOME=\"$work/f12/config\" \"\$korval\" >stdout.txt 2>stderr.txt"
expect_screen "$work/sim/first-x2.png" "$work/f12/screen1.png"
xdotool key F12 Return
placed "${snaps[1]}" 2 1280x960 "$work/f12/gauge-x2.png"
expect_screen "$work/f12/gauge-x2.png" "$work/f12/screen2.png"
xdotool key F12
until=$((SECONDS + 120))
until [ "$(grep -c '^Picture saved: ' "$work/f12/stdout.txt")" -ge 2 ] || [ "$SECONDS" -ge "$until" ]; do
    sleep 0.1
done
"$send_close" "$window"
expect_exit_1 f12 "the close button"
mapfile -t saved < <(sed -n 's/^Picture saved: //p' "$work/f12/stdout.txt")
[ "${#saved[@]}" = 2 ] || fail "F12 twice saved ${#saved[@]} pictures: $(cat "$work/f12/stdout.txt")"
for i in 0 1; do
    [ "$(dirname "${saved[$i]}")" = "$work/f12/pictures" ] || fail "F12 saved ${saved[$i]}"
    cmp -s "${saved[$i]}" "${snaps[$i]}" || fail "${saved[$i]} is not korval-sim's $(basename "${snaps[$i]}")"
done
! grep -q picture "$work/f12/stderr.txt" || fail "F12: $(cat "$work/f12/stderr.txt")"
echo "f12: saved korval-sim's pictures"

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
fi

if [ "$part" = play ]; then passed=1; exit 0; fi

# ---- A signal or the close button on the sign-off's text screen ----
# The game is held still the moment the sign-off is out (stop_at_line), so the interruption
# lands within the 1.5 s of the text screen; it is let go after it. Were the machine so loaded
# that the stop came later, the game still waits before it closes its window
# (KORVAL_STOP_BEFORE_CLOSE), so the interruption is always sent to a game with its window up.
# SIGINT is reset to its default (a background job starts with it ignored), as a terminal's
# Ctrl+C would find it.
for how in TERM INT close; do
    name=goodbye-$how
    start_game_as "$name" "env --default-signal=INT KORVAL_STOP_BEFORE_CLOSE=1 \"\$korval\" > >(stop_at_line stdout.txt 'Thank you') 2>stderr.txt"
    play_to_esc "$name"
    wait_for_line "Thank you" "$work/$name/stdout.txt" "a sign-off before $how" "$game_pid"
    hold_still "$game_pid" || fail "korval ended before the $how on its sign-off could be sent"
    if [ "$how" = close ]; then "$send_close" "$window"; else kill -"$how" "$game_pid"; fi
    kill -CONT "$game_pid"
    expect_sign_off "$name" "$how on the sign-off"
    echo "$how on the sign-off: exit code 1, one sign-off"
done

# ---- A run-time error report on the window's text screen ----
# Started from a menu, the player has no terminal: the report shows in the window too, for as
# long as the sign-off would, and standard output and the exit code are as before. A table with
# Unix line ends stops the game in the shuffle (error 200); without a table it stops before the
# graphics (error 002), and the window opens for the report alone.

# Whether a shot of the window shows the text screen with the report alone: the 640 x 400 text
# screen at the largest whole scale, centred, light grey text on its first row, black elsewhere.
shows_report() {
    local size w h s x0 y0
    size=$(identify -format %wx%h "$1")
    w=${size%x*} h=${size#*x}
    s=$((w / 640 < h / 400 ? w / 640 : h / 400))
    [ "$s" -ge 1 ] || return 1
    x0=$(((w - 640 * s) / 2)) y0=$(((h - 400 * s) / 2))
    [ "$(convert "$1" -crop "$((640 * s))x$((16 * s))+$x0+$y0" +repage -format '%[fx:maxima.r]' info:)" != 0 ] || return 1
    [ "$(convert "$1" -crop "$((640 * s))x$((384 * s))+$x0+$((y0 + 16 * s))" +repage -format '%[fx:maxima.r]' info:)" = 0 ] || return 1
    [ "$(convert "$1" -unique-colors -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | sort -u | tr '\n' ' ')" = "#000000 #AAAAAA " ]
}

# name | the table (unix: Unix line ends; none) | keys before the error | exit code
report_cases=(
    "report-unix|unix|Enter Enter|200"
    "report-none|none||2"
)
for row in "${report_cases[@]}"; do
    IFS='|' read -r name kind report_keys code <<<"$row"
    mkdir -p "$work/$name/sim"
    [ "$kind" = unix ] && tr -d '\r' <"$table" >"$work/$name/vysl.txt"
    [ "$kind" = unix ] && cp "$work/$name/vysl.txt" "$work/$name/sim/vysl.txt"
    (cd "$work/$name" && KORVAL_STOP_BEFORE_CLOSE=1 exec "$korval" >stdout.txt 2>stderr.txt) &
    game_pid=$!
    if [ -n "$report_keys" ]; then
        # The screens before each key, as korval-sim shows them with the same table.
        (cd "$work/$name/sim" && "$sim" --snap snaps --keys "$report_keys" >/dev/null 2>&1) || true
        wait_for_window "$game_pid" "$work/$name/stderr.txt"
        i=0
        for key in $report_keys; do
            i=$((i + 1))
            placed "$work/$name/sim/snaps/$(printf %04d "$i").png" 2 1280x960 "$work/$name/ref$i.png"
            expect_screen "$work/$name/ref$i.png" "$work/$name/screen$i.png"
            xdotool key "$(xkey "$key")"
        done
    fi
    report=$(printf 'Runtime error %03d at' "$code")
    wait_for_line "^$report" "$work/$name/stdout.txt" "$name: a report on standard output" "$game_pid"
    # The report stays up for 1.5 s of the game's wall clock: the game stops itself with it up
    # before it closes the window, and is looked at then.
    wait_until_held "$game_pid" "$name: its report"
    window=$(xdotool search --onlyvisible --name '^KORVAL$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] || fail "$name: no window KORVAL with the report"
    until=$((SECONDS + 120))
    until timeout 10 import -window "$window" "png:$work/$name/report.png" 2>/dev/null; do
        [ "$SECONDS" -lt "$until" ] || fail "$name: no shot of the window in 120 s"
        sleep 0.5
    done
    shows_report "$work/$name/report.png" ||
        fail "$name: the window does not show the report on its text screen ($work/$name/report.png)"
    wait_for_exit "$game_pid" "the report ($name)"
    game_pid=""
    [ "$exit_status" = "$code" ] || fail "$name: exit code $exit_status, expected $code"
    grep -Eq "^$report [0-9A-F]{4}:[0-9A-F]{4}\.$(printf '\r')?\$" "$work/$name/stdout.txt" ||
        fail "$name: standard output '$(cat "$work/$name/stdout.txt")'"
    echo "$name: the report on the window's text screen, on standard output, exit code $code"
done

# ---- Standard descriptors closed, no sound device ----
# Nothing the game opens may take their place: its text (the "no sound" line, the sign-off)
# would go there, into the display's connection at worst.
for closed in "1 2" "0 1 2"; do
    name=closed-${closed// /}
    redirections=">&- 2>&-"
    [ "$closed" = "0 1 2" ] && redirections="<&- >&- 2>&-"
    start_game_as "$name" "env SDL_AUDIODRIVER=korval-none \"\$korval\" $redirections"
    for fd in $closed; do
        target=$(readlink "/proc/$game_pid/fd/$fd" || true)
        [ "$target" = /dev/null ] || fail "descriptor $fd is '$target' with $closed closed, not /dev/null"
    done
    expect_screen "$work/sim/first-x2.png" "$work/$name/screen1.png"
    "$send_close" "$window"
    expect_exit_1 "$name" "the close button with descriptors $closed closed"
    echo "descriptors $closed closed: /dev/null, played, exit code 1"
done

# ---- Standard output a pipe whose reader has gone ----
# The sign-off meets a closed pipe: the game neither dies of SIGPIPE nor reports a write error.
start_game_as closed-pipe "\"\$korval\" 2>stderr.txt > >(head -c0)"
play_to_esc closed-pipe
expect_exit_1 closed-pipe "Esc with standard output a closed pipe"
echo "standard output a closed pipe: exit code 1 after the sign-off"
stop_x

passed=1
echo "desktop end-to-end: passed"
