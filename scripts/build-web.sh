#!/usr/bin/env bash
# Builds the web page into build-web/page/ (the web preset, Debian's Emscripten: see
# cmake/web-toolchain.cmake). KORVAL_HOST_MAKE_ICON names a korval-make-icon already built for
# this machine (the tests give build/'s); without it the page's build makes its own. KORVAL_JOBS:
# the build's parallel jobs (default: one a core).
#   scripts/build-web.sh [--zip]
# --zip also packs the page as build-web/korval-web-VERSION.zip for web-game sites: its files
# under their own names, index.html at the top, dated by the last commit, the same bytes from
# every build of one commit.
set -euo pipefail
cd "$(dirname "$0")/.."
zip=no
for arg in "$@"; do
    case "$arg" in
    --zip) zip=yes ;;
    *) echo "usage: scripts/build-web.sh [--zip]" >&2; exit 64 ;;
    esac
done
if [ -n "${KORVAL_HOST_MAKE_ICON:-}" ] &&
   ! grep -qxF "KORVAL_HOST_MAKE_ICON:FILEPATH=$KORVAL_HOST_MAKE_ICON" build-web/CMakeCache.txt 2>/dev/null; then
    cmake --preset web -DKORVAL_HOST_MAKE_ICON="$KORVAL_HOST_MAKE_ICON" >/dev/null
elif [ ! -f build-web/CMakeCache.txt ]; then
    cmake --preset web >/dev/null
fi
scripts/quiet-build.sh --preset web -j"${KORVAL_JOBS:-$(nproc)}"
[ "$zip" = yes ] || exit 0

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null ||
                        date -d "$(sed -n 's/^ -- .*  //p' packaging/changelog.in)" +%s)
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-web/CMakeCache.txt)
out=build-web/korval-web-$version.zip
rm -f "$out"
# This build's files, as its service worker lists them, with the worker and the table (not what
# an earlier build left); sorted, so the archive lists them in one order on any file system.
sed -n "s/^const Files = \[\(.*\)\];$/\1/p" build-web/page/sw.js | tr -d "' " | tr , '\n' |
    { cat; printf 'sw.js\nvysl.txt\n'; } | LC_ALL=C sort >build-web/zip-files.txt
files=$(wc -l <build-web/zip-files.txt)
longest=$(awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }' build-web/zip-files.txt)
if [ "$files" -gt 1000 ] || [ "$longest" -ge 240 ] || ! grep -qx index.html build-web/zip-files.txt; then
    echo "build-web.sh: the page does not fit a web-game site's zip ($files files, a path of $longest characters)" >&2
    exit 1
fi
# A copy dated by the commit, files 644 and folders 755 whatever the build and umask made (the
# linker makes korval.wasm executable); zip -X keeps no owner or access time, and the dates are
# UTC's.
rm -rf build-web/zip-stage
cp -r build-web/page build-web/zip-stage
find build-web/zip-stage -type d -exec chmod 755 {} +
find build-web/zip-stage -type f -exec chmod 644 {} +
find build-web/zip-stage -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd build-web/zip-stage && TZ=UTC zip -q -X -D -@ "../$(basename "$out")" <../zip-files.txt)
rm -rf build-web/zip-stage
echo "$out"
