#!/usr/bin/env bash
# Runs one of the page's tests, or skips it (status 77) when a tool it needs is missing
# (scripts/install-deps.sh test installs them all):
#   run.sh build [ICON_MAKER] builds the page into build-web/page/ (with this korval-make-icon),
#                            and its zip
#   run.sh frame SIM         the zip in a cross-origin frame (frame_test.mjs)
#   run.sh keys              the key table, in Node
#   run.sh modules           the page's layout rules, its pad reading, its taps, the picture
#                            on the device's pixel grid, its saved picture, the page<->game
#                            contract, the tests' sound measure, the live region's words and
#                            who imports whom, in Node (no browser, no build)
#   run.sh sharp             the sharp picture drawn by the built page's wasm, in Node
#   run.sh serve             the page's server against hostile requests, in Node
#   run.sh lint              ESLint on web/, tests/web/ and bench/ (eslint.config.mjs)
#   run.sh page CASE SIM     the page in Chromium against korval-sim (page_test.mjs)
#   run.sh pointer CASE SIM  taps on the picture and the gauge, the touch keys that act, the live
#                            region's words, the hidden page's pause (pointer_test.mjs)
#   run.sh layout            the page's layout on a table of screens, with notes (layout_test.mjs)
#   run.sh ending            the end of a game, playing again, the sound's note (ending_test.mjs)
#   run.sh install SIM       the page installed and offline (install_test.mjs)
#   run.sh notes             the page's notes: a bad ?seed=, the game's reasons (notes_test.mjs)
#   run.sh frames            the round's pictures one an animation frame (frames_test.mjs)
#   run.sh a11y              the page by keyboard and for screen readers, with axe-core (a11y_test.mjs)
#   run.sh engine ENGINE CASE SIM  a round or the offline visit in chromium, gecko or webkit
#                                  (engine_rounds_test.mjs; it skips an engine that is missing)
#   run.sh session ENGINE SIM  a game of several rounds by keys, clicks and a pad at random
#                            times in chromium, gecko or webkit, its replay played by korval-sim
#                            and watched in the page (session_test.mjs; KORVAL_SESSION_SEED=N
#                            plays session N again)
#   run.sh player CASE SIM   what players do that the rounds do not: a pad in the long waits,
#                            double taps, a zoomed phone, the zip opened from disk
#                            (player_test.mjs)
#   run.sh ratio ENGINE      the picture at the device pixel ratios of laptops and phones in
#                            chromium or gecko, against screenshots (pixel_ratio_test.mjs)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"

skip_without() {
    command -v "$1" >/dev/null 2>&1 || { echo "skipped: $1 is missing (package $2)"; exit 77; }
}

skip_without node nodejs
case "${1:-}" in
build)
    skip_without em++ emscripten
    KORVAL_HOST_MAKE_ICON="${2:-}" exec "$root/scripts/build-web.sh" --zip
    ;;
keys)
    exec node --test "$here/key_table_test.cjs"
    ;;
modules)
    exec node --test "$here/layout_rules_test.mjs" "$here/pads_test.mjs" "$here/contract_test.mjs" \
        "$here/seed_test.mjs" "$here/key_queue_test.mjs" "$here/taps_test.mjs" "$here/device_grid_test.mjs" \
        "$here/sound_test.mjs" "$here/save_picture_test.mjs" "$here/words_test.mjs" \
        "$here/page_imports_test.mjs" "$here/replay_link_test.mjs"
    ;;
serve)
    exec node --test "$here/serve_test.mjs"
    ;;
lint)
    if [ ! -f "$here/node_modules/eslint/bin/eslint.js" ]; then
        echo "skipped: eslint is missing (scripts/install-deps.sh test installs it with npm ci)"
        exit 77
    fi
    cd "$root"
    exec node "$here/node_modules/eslint/bin/eslint.js" --config "$here/eslint.config.mjs" \
        --max-warnings 0 web tests/web bench
    ;;
sharp)
    PAGE_DIR="$root/build-web/page" exec node --test "$here/sharp_test.mjs"
    ;;
page | pointer | layout | ending | install | notes | frames | frame | a11y | player)
    skip_without "${KORVAL_CHROMIUM:-/usr/bin/chromium}" chromium
    if [ ! -d "$here/node_modules/playwright-core" ]; then
        echo "skipped: playwright-core is missing (scripts/install-deps.sh test installs it with npm ci)"
        exit 77
    fi
    if [ "$1" = layout ]; then exec node "$here/layout_test.mjs" "$root/build-web/page"; fi
    if [ "$1" = notes ]; then exec node "$here/notes_test.mjs" "$root/build-web/page"; fi
    if [ "$1" = frames ]; then exec node "$here/frames_test.mjs" "$root/build-web/page"; fi
    if [ "$1" = frame ]; then
        skip_without cmake cmake # lists and unpacks the zip
        exec node "$here/frame_test.mjs" "$2" "$root"/build-web/korval-web-*.zip
    fi
    if [ "$1" = a11y ]; then exec node "$here/a11y_test.mjs" "$root/build-web/page"; fi
    if [ "$1" = player ]; then
        skip_without cmake cmake # unpacks the zip
        # Status 75: a timed wait missed on a loaded machine (pad-waits); run once more.
        status=0
        node "$here/player_test.mjs" "$2" "$3" "$root/build-web/page" "$root"/build-web/korval-web-*.zip || status=$?
        [ "$status" = 75 ] || exit "$status"
        echo "retried once: a wait of the game's wall clock was missed on a loaded machine"
        exec node "$here/player_test.mjs" "$2" "$3" "$root/build-web/page" "$root"/build-web/korval-web-*.zip
    fi
    if [ "$1" = ending ]; then exec node "$here/ending_test.mjs" "$root/build-web/page"; fi
    if [ "$1" = install ]; then
        skip_without cmake cmake # writes a new build's service worker as the build does
        exec node "$here/install_test.mjs" "$2" "$root/build-web/page"
    fi
    if [ "$1" = pointer ]; then exec node "$here/pointer_test.mjs" "$2" "$3" "$root/build-web/page"; fi
    exec node "$here/page_test.mjs" "$2" "$3" "$root/build-web/page"
    ;;
engine | session)
    for driver in playwright-core puppeteer-core selenium-webdriver; do
        if [ ! -d "$here/node_modules/$driver" ]; then
            echo "skipped: $driver is missing (scripts/install-deps.sh test installs it with npm ci)"
            exit 77
        fi
    done
    if [ "$1" = session ]; then exec node "$here/session_test.mjs" "$2" "$3" "$root/build-web/page"; fi
    exec node "$here/engine_rounds_test.mjs" "$2" "$3" "$4" "$root/build-web/page"
    ;;
ratio)
    for driver in playwright-core puppeteer-core; do
        if [ ! -d "$here/node_modules/$driver" ]; then
            echo "skipped: $driver is missing (scripts/install-deps.sh test installs it with npm ci)"
            exit 77
        fi
    done
    exec node "$here/pixel_ratio_test.mjs" "$2" "$root/build-web/page"
    ;;
*)
    echo "usage: run.sh build | keys | modules | serve | lint | sharp | page CASE KORVAL_SIM | pointer CASE KORVAL_SIM | layout | ending | install KORVAL_SIM | notes | frames | frame KORVAL_SIM | a11y | player CASE KORVAL_SIM | engine ENGINE CASE KORVAL_SIM | session ENGINE KORVAL_SIM | ratio ENGINE" >&2
    exit 64
    ;;
esac
