#!/usr/bin/env bash
# The package on the machine, as a player gets it: `apt install ./korval_..._amd64.deb`, the
# command from the menu entry started from / in a private X server, keys from xdotool through
# the instructions and the gauge into a round, Esc there (exit 1 and the sign-off, the same
# as korval-sim's); then the package removed, and nothing of it left.
# Needs root (as in CI); skipped (77) without it, without Xvfb, xdotool or ImageMagick, and when
# korval is installed on the machine already (this test would replace and remove it).
# Usage: apt-install-test.sh DEB
set -euo pipefail

deb=$(readlink -f "$1")
for tool in apt Xvfb xdotool import compare; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ "$(id -u)" = 0 ] || { echo "skipped: installing a package needs root"; exit 77; }

# One installing test at a time on this machine, whichever build or worktree runs it.
exec 9>/tmp/korval-package-install.lock
flock 9
if dpkg-query -W -f='${Status}' korval 2>/dev/null | grep -q 'ok installed'; then
    echo "skipped: korval is installed on this machine already; this test would remove it"
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/korval-apt.XXXXXX")
xvfb_pid=""
game_pid=""
installed=0
passed=0
# The machine's apt lock for everything that installs; dpkg's own lock is waited for as well.
apt_locked() { flock /tmp/korval-apt.lock env DEBIAN_FRONTEND=noninteractive "$@"; }
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ "$installed" = 1 ] && apt_locked apt-get remove --purge -y -qq -o DPkg::Lock::Timeout=300 korval >/dev/null 2>&1 || true
    if [ "$passed" = 1 ]; then rm -rf "$work"; else echo "files kept in $work"; fi
}
trap cleanup EXIT
# shellcheck source=tests/support/x-session.sh
. "$(dirname "$0")/../support/x-session.sh"

packages() { dpkg-query -W -f='${Package} ${Version} ${db:Status-Abbrev}\n' | sort; }
packages >"$work/packages-before"
dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | sed 's|/$||' | grep -v '^$' >"$work/paths"

# ---- Install, as the README says ----
installed=1
(cd "$(dirname "$deb")" && apt_locked apt install -y -o DPkg::Lock::Timeout=300 "./$(basename "$deb")") >"$work/apt-install.log" 2>&1 ||
    fail "apt install failed: $(tail -n 20 "$work/apt-install.log")"
dpkg-query -W -f='${Status}' korval | grep -q 'ok installed' || fail "korval is not installed"
# Only korval itself: its dependencies were on the machine already (scripts/install-deps.sh test).
packages | grep -v '^korval ' >"$work/packages-with"
diff -u "$work/packages-before" "$work/packages-with" >"$work/packages.diff" ||
    fail "apt installed more than korval: $(cat "$work/packages.diff")"
for path in /usr/games/korval /usr/lib/games/korval/korval /usr/share/games/korval/vysl.txt; do
    [ -e "$path" ] || fail "$path is not installed"
done

# ---- The menu entry's command, from / ----
exec_line=$(grep '^Exec=' /usr/share/applications/korval.desktop)
[ "$exec_line" = "Exec=/usr/games/korval" ] || fail "menu entry: $exec_line"
command=${exec_line#Exec=}

# What the game shows before each key, and its sign-off, from the installed korval-sim.
keys=(Enter Enter)
mkdir -p "$work/sim"
cp /usr/share/games/korval/vysl.txt "$work/sim/"
(cd "$work/sim" && /usr/games/korval-sim --snap snaps --keys "${keys[*]}" --trace trace.txt >/dev/null 2>&1) || true
esc_at=$(esc_second_after_last_key "$work/sim/trace.txt")
(cd "$work/sim" && /usr/games/korval-sim --keys "${keys[*]} Esc@$esc_at" >esc.txt 2>/dev/null) || true
[ -s "$work/sim/esc.txt" ] || fail "korval-sim printed no sign-off"
[ -f "$work/sim/snaps/0002.png" ] || fail "korval-sim took no snapshots"

start_xvfb 800x600

(cd / && SDL_AUDIODRIVER=dummy exec "$command" >"$work/stdout.txt" 2>"$work/stderr.txt") &
game_pid=$!
wait_for_window "$game_pid" "$work/stderr.txt"

# At 800 x 600 the window is at scale 1, so it shows korval-sim's snapshots pixel for pixel.
for i in "${!keys[@]}"; do
    expect_screen "$work/sim/snaps/000$((i + 1)).png" "$work/screen$((i + 1)).png"
    xdotool key Return
done
# In the round now: Esc does nothing on the opening screens, so exit 1 shows it got there.
sleep 3
xdotool key Escape
wait_for_exit "$game_pid" "Esc"
status=$exit_status
game_pid=""
[ "$status" = 1 ] || fail "exit status $status after Esc, expected 1: $(cat "$work/stderr.txt")"
cmp -s "$work/stdout.txt" "$work/sim/esc.txt" ||
    fail "standard output '$(cat "$work/stdout.txt")', korval-sim's '$(cat "$work/sim/esc.txt")'"
grep -q '^korval: no speed table' "$work/stderr.txt" && fail "the launcher found no table: $(cat "$work/stderr.txt")"

# ---- Remove, and nothing of it left ----
apt_locked apt-get remove --purge -y -qq -o DPkg::Lock::Timeout=300 korval >"$work/apt-remove.log" 2>&1 ||
    fail "removing korval failed: $(cat "$work/apt-remove.log")"
installed=0
dpkg-query -W -f='${Status}' korval 2>/dev/null | grep -q 'installed' && fail "korval is still installed"
left=""
while IFS= read -r path; do
    case $path in
    /usr | /usr/games | /usr/lib | /usr/lib/games | /usr/share | /usr/share/* ) [ -d "$path" ] && [ ! -f "$path" ] && continue ;;
    esac
    [ -e "$path" ] && left+=" $path"
done <"$work/paths"
for path in /usr/lib/games/korval /usr/share/games/korval /usr/share/doc/korval; do
    [ -e "$path" ] && left+=" $path"
done
[ -z "$left" ] || fail "left after removal:$left"
packages >"$work/packages-after"
diff -u "$work/packages-before" "$work/packages-after" >"$work/packages.diff" ||
    fail "the machine's packages differ after removal: $(cat "$work/packages.diff")"

passed=1
echo "apt install, play and remove: passed"
