#!/usr/bin/env bash
# A second build of the same sources, in another folder and at another time, gives the same
# bytes as the tests' own build:
#   reproducible-test.sh deb DEB               the Debian package (scripts/build-deb.sh) against DEB
#   reproducible-test.sh web [ICON_MAKER]      the page and its zip (scripts/build-web.sh --zip)
#                                              against build-web/
# The second build is made from a fresh copy of this tree's tracked files as they are now; time
# stamps come from the last commit. When the builds differ, the copy stays and the diffoscope
# command that shows where is printed. Skipped (77) outside a git checkout, or for the page
# without Emscripten.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
what=${1:-}
case "$what" in
deb) first=$(realpath "${2:?usage: reproducible-test.sh deb DEB}") ;;
web) first=$source_dir/build-web ;;
*) echo "usage: reproducible-test.sh deb DEB | web [ICON_MAKER]" >&2; exit 64 ;;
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

# Three jobs, beside the other tests.
export KORVAL_JOBS=${KORVAL_JOBS:-3}

# The tracked files, copied now (their times are the copy's).
copy=$work/another-folder/korval
mkdir -p "$copy"
(cd "$source_dir" && git ls-files -z | tar --null --ignore-failed-read -T - -cf - 2>/dev/null) |
    tar -xf - -C "$copy"

# The same files made twice: each pair "first second" on a line.
pairs=$work/pairs
if [ "$what" = deb ]; then
    bash "$copy/scripts/build-deb.sh" "$copy/build-deb" >"$work/log" 2>&1 ||
        { keep=yes; cat "$work/log"; exit 1; }
    echo "$first $copy/build-deb/$(basename "$first")" >"$pairs"
else
    KORVAL_HOST_MAKE_ICON="${2:-}" bash "$copy/scripts/build-web.sh" --zip >"$work/log" 2>&1 ||
        { keep=yes; cat "$work/log"; exit 1; }
    # The page's files as its zip lists them (an older build may have left others), and the zip.
    made() {
        (cd "$1" && sed 's|^|page/|' zip-files.txt &&
            echo "korval-web-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' CMakeCache.txt).zip") |
            LC_ALL=C sort
    }
    made "$first" >"$work/first.list"
    made "$copy/build-web" >"$work/second.list"
    if ! cmp -s "$work/first.list" "$work/second.list"; then
        keep=yes
        echo "FAIL: the two builds made different files:"
        diff "$work/first.list" "$work/second.list" || true
        exit 1
    fi
    sed "s|.*|$first/& $copy/build-web/&|" "$work/first.list" >"$pairs"
    # Every file in the zip 644 and every folder 755, whatever the build made executable.
    zip_file=$(sed -n '/\.zip$/p' "$work/first.list")
    if command -v zipinfo >/dev/null; then
        modes=$(zipinfo "$first/$zip_file" | awk '/^[-d]/ { print $1 }' | LC_ALL=C sort -u)
        if printf '%s\n' "$modes" | grep -qvx -e '-rw-r--r--' -e 'drwxr-xr-x'; then
            keep=yes
            echo "FAIL: the zip's modes are not files 644, folders 755:"
            zipinfo "$first/$zip_file" | grep -v -e '^-rw-r--r--' -e '^drwxr-xr-x'
            exit 1
        fi
    fi
fi

differing=0
while read -r a b; do
    if [ ! -f "$b" ] || [ "$(sha256sum <"$a")" != "$(sha256sum <"$b")" ]; then
        echo "FAIL: ${a#"$first"/} differs between the builds; to see how:"
        echo "  diffoscope $a $b"
        differing=$((differing + 1))
    fi
done <"$pairs"
if [ "$differing" -gt 0 ]; then
    keep=yes
    exit 1
fi
echo "the same bytes from another folder: $(wc -l <"$pairs") files"
