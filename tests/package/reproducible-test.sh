#!/usr/bin/env bash
# Two builds of the same sources, in different folders and at different times, give the same
# bytes:
#   reproducible-test.sh deb               the Debian package (scripts/build-deb.sh)
#   reproducible-test.sh web [ICON_MAKER]  the page and its zip (scripts/build-web.sh --zip)
# The sources are this tree's tracked files as they are now, copied afresh before each build;
# time stamps come from the last commit. When the builds differ, the folders stay and the
# diffoscope command that shows where is printed. Skipped (77) outside a git checkout, or for
# the page without Emscripten.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
what=${1:-}
case "$what" in
deb | web) ;;
*) echo "usage: reproducible-test.sh deb | web [ICON_MAKER]" >&2; exit 64 ;;
esac
git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 || { echo "skipped: not a git checkout"; exit 77; }
if [ "$what" = web ]; then
    command -v em++ >/dev/null || { echo "skipped: em++ is missing (package emscripten)"; exit 77; }
fi
SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
work=$(mktemp -d "${TMPDIR:-/tmp}/korval-reproducible-XXXXXX")
keep=no
trap '[ "$keep" = yes ] || rm -rf "$work"' EXIT

# The tracked files, copied now (their times are the copy's).
copy_sources() {
    mkdir -p "$1"
    (cd "$source_dir" && git ls-files -z | tar --null --ignore-failed-read -T - -cf - 2>/dev/null) |
        tar -xf - -C "$1"
}

# One build in folder $1; prints what it made, relative to $1.
build() {
    local dir=$1
    copy_sources "$dir/src"
    if [ "$what" = deb ]; then
        bash "$dir/src/scripts/build-deb.sh" "$dir/out" >"$dir/log" 2>&1 ||
            { cat "$dir/log"; return 1; }
        (cd "$dir" && ls out/*.deb)
    else
        KORVAL_HOST_MAKE_ICON="${2:-}" bash "$dir/src/scripts/build-web.sh" --zip >"$dir/log" 2>&1 ||
            { cat "$dir/log"; return 1; }
        (cd "$dir" && find src/build-web/page -type f | LC_ALL=C sort && ls src/build-web/*.zip)
    fi
}

# Different folders (of different lengths), side by side, the second started seconds later;
# two jobs each, beside the other tests.
export KORVAL_JOBS=${KORVAL_JOBS:-2}
first=$work/one
second=$work/second-build-in-a-longer-folder
build "$first" "${2:-}" >"$work/first.list" &
one=$!
sleep 2
status=0
build "$second" "${2:-}" >"$work/second.list" || status=$?
wait "$one" || status=$?
[ "$status" -eq 0 ] || { keep=yes; echo "FAIL: a build failed ($work)"; exit 1; }
if ! cmp -s "$work/first.list" "$work/second.list"; then
    keep=yes
    echo "FAIL: the two builds made different files:"
    diff "$work/first.list" "$work/second.list" || true
    exit 1
fi
differing=0
while read -r made; do
    a=$(sha256sum <"$first/$made" | cut -d' ' -f1)
    b=$(sha256sum <"$second/$made" | cut -d' ' -f1)
    if [ "$a" != "$b" ]; then
        echo "FAIL: $made differs between the builds; to see how:"
        echo "  diffoscope $first/$made $second/$made"
        differing=$((differing + 1))
    fi
done <"$work/first.list"
if [ "$differing" -gt 0 ]; then
    keep=yes
    exit 1
fi
echo "the same bytes twice: $(wc -l <"$work/first.list") files"
