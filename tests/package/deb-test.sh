#!/usr/bin/env bash
# What the Debian package holds, checked as a packager and the distribution's tools see it:
# its name, control fields and Depends, its file list, the menu entry, the metainfo, the man
# pages, the icons at their sizes, the copyright and changelog, and lintian without errors.
# Usage: deb-test.sh DEB VERSION
set -euo pipefail

deb=$1
version=$2
arch=$(dpkg --print-architecture)
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

[ "$(basename "$deb")" = "korval_${version}_${arch}.deb" ] || fail "package file named $(basename "$deb")"
[ -f "$deb" ] || { echo "FAIL: no package $deb"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/korval-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"

# ---- Control fields ----
field() { dpkg-deb -f "$deb" "$1"; }
while IFS='|' read -r name want; do
    got=$(field "$name")
    [ "$got" = "$want" ] || fail "control field $name is '$got', expected '$want'"
done <<EOF_FIELDS
Package|korval
Version|$version
Architecture|$arch
Section|games
Priority|optional
EOF_FIELDS
field Maintainer | grep -Eq '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' || fail "Maintainer '$(field Maintainer)'"
field Homepage | grep -Eq '^https://' || fail "Homepage '$(field Homepage)'"
description=$(field Description)
[ "$(head -n1 <<<"$description")" = "thimblerig game in the manner of a DOS-era PC game" ] ||
    fail "Description synopsis '$(head -n1 <<<"$description")'"
[ "$(wc -l <<<"$description")" -ge 4 ] || fail "no extended Description"

# Depends: the libraries the programs link, found by dpkg-shlibdeps, and the two font packages.
depends=$(field Depends | tr ',' '\n' | sed -E 's/^ +//; s/ .*//' | sort | tr '\n' ' ')
want_depends="console-setup-linux hershey-fonts-data libc6 libgcc-s1 libpng16-16 libsdl2-2.0-0 libstdc++6 zlib1g "
[ "$depends" = "$want_depends" ] || fail "Depends names '$depends', expected '$want_depends'"
field Depends | grep -Eq 'libsdl2-2\.0-0 \(>= [0-9.]+\)' || fail "Depends without a libsdl2 version: $(field Depends)"

# ---- The file list: Debian's games layout ----
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/files"
cat >"$work/want-files" <<EOF_FILES
./usr/games/korval
./usr/games/korval-sim
./usr/lib/games/korval/korval
./usr/share/applications/korval.desktop
./usr/share/doc/korval/changelog.gz
./usr/share/doc/korval/copyright
./usr/share/games/korval/vysl.txt
./usr/share/icons/hicolor/128x128/apps/korval.png
./usr/share/icons/hicolor/16x16/apps/korval.png
./usr/share/icons/hicolor/256x256/apps/korval.png
./usr/share/icons/hicolor/32x32/apps/korval.png
./usr/share/icons/hicolor/48x48/apps/korval.png
./usr/share/icons/hicolor/64x64/apps/korval.png
./usr/share/man/man6/korval-sim.6.gz
./usr/share/man/man6/korval.6.gz
./usr/share/metainfo/org.example.korval.metainfo.xml
EOF_FILES
diff -u "$work/want-files" "$work/files" >"$work/files.diff" || fail "file list differs: $(cat "$work/files.diff")"
dpkg-deb -c "$deb" | awk '{ print $1, $2 }' | grep -Ev '^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x) root/root$' &&
    fail "entries not root-owned with 755/644 modes"

root=$work/root
head -c 10 "$root/usr/games/korval" | grep -q '^#!/bin/sh' || fail "/usr/games/korval is not the launcher script"
# Programs under /usr/lib/games and /usr/games only, none under /usr/share.
while IFS= read -r file; do
    if [ "$(head -c 4 "$root/$file" | od -An -c | tr -d ' ')" = '177ELF' ]; then
        case $file in
        ./usr/lib/games/korval/korval | ./usr/games/korval-sim) ;;
        *) fail "a binary at $file" ;;
        esac
    fi
done <"$work/files"
cmp -s "$root/usr/share/games/korval/vysl.txt" "$(dirname "$0")/../../data/vysl.txt" || fail "the table differs from data/vysl.txt"

# ---- The menu entry, the metainfo, the man pages ----
entry=$root/usr/share/applications/korval.desktop
desktop-file-validate "$entry" >"$work/dfv" 2>&1 && [ ! -s "$work/dfv" ] || fail "desktop-file-validate: $(cat "$work/dfv")"
grep -qx 'Exec=/usr/games/korval' "$entry" || fail "menu entry: $(grep Exec "$entry")"
grep -qx 'Icon=korval' "$entry" || fail "menu entry: $(grep Icon "$entry")"
metainfo=$root/usr/share/metainfo/org.example.korval.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/as" 2>&1 || fail "appstreamcli validate: $(cat "$work/as")"
for want in '<launchable type="desktop-id">korval.desktop</launchable>' '<content_rating type="oars-1.1"' \
    '<image>https://' '<li>While the shells move: Esc quits, N picks a new speed, P pauses</li>' \
    "<release version=\"$version\""; do
    grep -qF "$want" "$metainfo" || fail "metainfo lacks $want"
done
# Every control the game takes, as AppStream names them: the keyboard recommended, the rest
# supported.
controls=$(awk '/<recommends>/ { w = "r" } /<supports>/ { w = "s" } /<\/(recommends|supports)>/ { w = "" }
    w && /<control>/ { gsub(/.*<control>|<\/control>.*/, ""); printf "%s:%s ", w, $0 }' "$metainfo")
[ "$controls" = "r:keyboard s:pointing s:gamepad s:touch " ] || fail "metainfo's controls: $controls"
for page in korval.6.gz korval-sim.6.gz; do
    # From the man page root, where a .so link is resolved as man does it.
    (cd "$root/usr/share/man" && LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 \
        "man6/$page" >"$work/man.txt" 2>"$work/man.err") || fail "man -l $page failed"
    [ ! -s "$work/man.err" ] || fail "man -l $page warns: $(cat "$work/man.err")"
done
# korval-sim.6 is a link to korval.6, which man follows from the man page folder.
zcat "$root/usr/share/man/man6/korval-sim.6.gz" | grep -qx '.so man6/korval.6' || fail "korval-sim.6 is not a link to korval.6"
zcat "$root/usr/share/man/man6/korval.6.gz" >"$work/korval.6"
(cd "$work" && LC_ALL=C.UTF-8 MANWIDTH=80 man -l korval.6 2>/dev/null) >"$work/korval.txt"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT 'EXIT STATUS' KORVAL-SIM; do
    grep -qx "$section" "$work/korval.txt" || fail "man page lacks the section $section"
done
grep -q "korval $version" "$work/korval.txt" || fail "man page without the version $version"
grep -q '/usr/share/games/korval/vysl.txt' "$work/korval.txt" || fail "man page without the installed table"

# ---- Icons at their sizes (the PNG header's width and height) ----
for size in 16 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/korval.png
    dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
    [ "$dims" = "${size}x${size}" ] || fail "icon ${size}x${size} is $dims"
done

# ---- Copyright and changelog ----
copyright=$root/usr/share/doc/korval/copyright
for want in 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    'Copyright: 2026 The KORVAL developers' 'License: Expat' \
    'The Hershey Fonts were originally created by Dr. A. V. Hershey' 'James Hurt' \
    'Lat15-VGA16' 'Dmitry Bolkhovityanov'; do
    grep -qF "$want" "$copyright" || fail "copyright lacks '$want'"
done
zcat "$root/usr/share/doc/korval/changelog.gz" | head -n1 | grep -qx "korval ($version) unstable; urgency=medium" ||
    fail "changelog: $(zcat "$root/usr/share/doc/korval/changelog.gz" | head -n1)"

# ---- lintian: no errors; what else it says is printed ----
status=0
lintian --fail-on error --display-level '>=info' "$deb" >"$work/lintian" 2>&1 || status=$?
grep -E '^[EWI]: ' "$work/lintian" || true
case $status in
0) ;;
1) fail "lintian reports errors" ;;
*) fail "lintian did not run (status $status): $(cat "$work/lintian")" ;;
esac

[ "$failures" = 0 ] || exit 1
echo "package: passed"
