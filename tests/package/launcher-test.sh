#!/usr/bin/env bash
# The installed `korval` command as a table of cases: which folder the game starts in, its own
# options, and the report when there is no speed table anywhere. It runs the real installed
# game with no display, which tells the cases apart by what the game says:
#   - table found and readable: the game gets past its table and stops at the screen,
#     "BGI Error: Graphics not initialized (use InitGraph)", exit 1;
#   - a vysl.txt folder in the current folder: the game tries that one, error 005, exit 5;
#   - no table: "Runtime error 002 at XXXX:XXXX.", exit 2, after the launcher's own line.
# Usage: launcher-test.sh TREE COMMAND TABLE_DIR VERSION
#   TREE: a .deb (unpacked here), a build folder (its install staged here) or an installed
#   tree; COMMAND and TABLE_DIR are the command and the installed table's folder inside it.
set -euo pipefail

command_in_tree=$2
tables_in_tree=$3
version=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/korval-launcher.XXXXXX")
# Every game keeps its replay: here, not in the tester's home.
export XDG_STATE_HOME="$work/state"
case $1 in
*.deb)
    dpkg-deb -x "$1" "$work/tree"
    tree=$work/tree
    ;;
*)
    if [ -f "$1/cmake_install.cmake" ]; then # a build folder: stage its install
        cmake --install "$1" --prefix "$work/tree" >/dev/null
        tree=$work/tree
    else
        tree=$(readlink -f "$1")
    fi
    ;;
esac
command=$tree/$command_in_tree
tables=$tree/$tables_in_tree

[ -x "$command" ] || { echo "FAIL: no command $command"; rm -rf "$work"; exit 1; }
[ -f "$tables/vysl.txt" ] || { echo "FAIL: no table $tables/vysl.txt"; rm -rf "$work"; exit 1; }

cp "$tables/vysl.txt" "$work/table.txt"
restore_table() { cp "$work/table.txt" "$tables/vysl.txt"; }
cleanup() { restore_table; rm -rf "$work"; }
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL [$case_name]: $*"
    failures=$((failures + 1))
}

bgi='BGI Error: Graphics not initialized \(use InitGraph\)'
report002='^Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\.'
report005='^Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\.'

# name | folder run in | what vysl.txt there is (none, table, folder) | installed table (yes, no)
#      | how it is called (direct, or through a symlink elsewhere) | arguments
#      | exit status | standard output (extended regex, or EMPTY)
#      | the first line of standard error (extended regex, or - for no 'no speed table' line)
cases=(
    "table here, none installed|here|table|no|direct||1|^$bgi\$|-"
    "none here, the installed one|here|none|yes|direct||1|^$bgi\$|-"
    "the folder's own is preferred|here|folder|yes|direct||5|$report005|-"
    "run from the root folder|/|none|yes|direct||1|^$bgi\$|-"
    "called through a symlink|here|none|yes|link||1|^$bgi\$|-"
    "no table anywhere|here|none|no|direct||2|$report002|^korval: no speed table: vysl.txt is neither in @HERE@ nor in @TABLES@\$"
    "no table, a folder with spaces|with spaces|none|no|direct||2|$report002|^korval: no speed table: vysl.txt is neither in @HERE@ nor in @TABLES@\$"
    "help|here|none|yes|direct|--help|0|^Usage: korval \\[--help . --version\\]|-"
    "short help|here|none|yes|direct|-h|0|^Usage: korval \\[--help . --version\\]|-"
    "version|here|none|yes|direct|--version|0|^korval $version\$|-"
    "whole scales, reaching the game|here|none|yes|direct|--whole-scale|1|^$bgi\$|-"
    "whole scales, no table|here|none|no|direct|--whole-scale|2|$report002|^korval: no speed table: vysl.txt is neither in @HERE@ nor in @TABLES@\$"
    "an unknown argument|here|table|yes|direct|--fast|64|EMPTY|^korval: unknown argument '--fast' \\(try korval --help\\)\$"
    "two arguments|here|table|yes|direct|--help --version|64|EMPTY|^korval: too many arguments"
    "a replay named from here|here|none|yes|direct|--whole-scale --replay game.korval-replay|64|EMPTY|^korval: cannot read @HERE@/game.korval-replay: No such file or directory\$"
    "--record without its file|here|table|yes|direct|--record|64|EMPTY|^korval: --record needs a file"
)

for row in "${cases[@]}"; do
    IFS='|' read -r case_name folder here_table installed how arguments want_status want_out want_err <<<"$row"
    read -ra arguments <<<"$arguments"
    if [ "$folder" = / ]; then
        here=/
        [ -e /vysl.txt ] && { echo "skipped [$case_name]: /vysl.txt exists"; continue; }
    else
        here=$work/$folder
        rm -rf "$here"
        mkdir -p "$here"
        case $here_table in
        table) cp "$work/table.txt" "$here/vysl.txt" ;;
        folder) mkdir "$here/vysl.txt" ;;
        esac
    fi
    if [ "$installed" = yes ]; then restore_table; else rm -f "$tables/vysl.txt"; fi
    run=$command
    if [ "$how" = link ]; then
        mkdir -p "$work/bin"
        ln -sf "$command" "$work/bin/korval"
        run=$work/bin/korval
    fi
    status=0
    # No display: the game ends right after its table, and SDL looks for no other screen.
    (cd "$here" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        "$run" "${arguments[@]}" >"$work/out" 2>"$work/err") || status=$?
    want_err=${want_err//@HERE@/$here}
    want_err=${want_err//@TABLES@/$tables}
    [ "$status" = "$want_status" ] || fail "exit status $status, expected $want_status"
    if [ "$want_out" = EMPTY ]; then
        [ ! -s "$work/out" ] || fail "standard output '$(cat "$work/out")', expected none"
    else
        grep -Eq "$want_out" "$work/out" || fail "standard output '$(cat "$work/out")' does not match $want_out"
    fi
    if [ "$want_err" = - ]; then
        grep -q '^korval: no speed table' "$work/err" && fail "a 'no speed table' line: $(cat "$work/err")"
    else
        head -n1 "$work/err" | grep -Eq "$want_err" ||
            fail "standard error '$(cat "$work/err")' does not match $want_err"
    fi
done
restore_table

# --whole-scale reaches the game as its one argument: the command's trace shows what it starts.
case_name="whole scales passed on"
(cd "$work/here" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    sh -x "$command" --whole-scale >/dev/null 2>"$work/trace") || true
grep -Eq '^\+ exec .+ --whole-scale$' "$work/trace" ||
    fail "the game was not started with --whole-scale: $(grep exec "$work/trace")"

# The help and the version into a full disk, from the command and from the game it starts:
# exit 74 and one line of our own on standard error.
game=$(find "$tree" -type f -name korval -perm -u+x ! -samefile "$command" | head -n1)
[ -n "$game" ] || { echo "FAIL: no game next to $command"; exit 1; }
full_cases=(
    "the command's help|$command|--help"
    "the command's version|$command|--version"
    "the game's help|$game|--help"
    "the game's version|$game|--version"
)
for row in "${full_cases[@]}"; do
    IFS='|' read -r case_name program arguments <<<"$row"
    read -ra arguments <<<"$arguments"
    status=0
    "$program" "${arguments[@]}" >/dev/full 2>"$work/err" || status=$?
    [ "$status" = 74 ] || fail "exit status $status, expected 74"
    [ "$(wc -l <"$work/err")" = 1 ] && grep -Eq '^korval: cannot write to standard output(: .+)?$' "$work/err" ||
        fail "standard error '$(cat "$work/err")', expected one line of ours"
    status=0
    "$program" "${arguments[@]}" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = 0 ] && [ -s "$work/out" ] && [ ! -s "$work/err" ] ||
        fail "to a file: exit status $status, standard error '$(cat "$work/err")'"
done

[ "$failures" = 0 ] || exit 1
echo "launcher: $((${#cases[@]} + ${#full_cases[@]})) cases passed"
