#!/usr/bin/env bash
# Builds the Debian package korval_<version>_amd64.deb: the deb preset (a build of its own under
# /usr in Debian's games layout, without the tests) with Debian's hardening flags; then cpack.
# Usage: scripts/build-deb.sh [BUILD_DIR [CMAKE_OPTION...]]   (default build-deb/; the package
#        lands there), e.g. -DKORVAL_MAINTAINER="Name <address>"
# Needs: what scripts/install-deps.sh play installs, and dpkg-dev and file (install-deps.sh test).
# KORVAL_JOBS: the build's parallel jobs (default: one a core).
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$(realpath -m "${1:-$source_dir/build-deb}")"
shift || true

cd "$source_dir"
# The same bytes from every build of one commit: its time for every time stamp, and no folder
# of this build in the programs (each folder mapped to a name of its own, the build's first).
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null ||
                        date -d "$(sed -n 's/^ -- .*  //p' packaging/changelog.in)" +%s)
fi
export SOURCE_DATE_EPOCH
# All of Debian's hardening, bindnow included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) -ffile-prefix-map=$source_dir=. -ffile-prefix-map=$build_dir=build"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
cmake --preset deb -B "$build_dir" "$@" >/dev/null
cmake --build "$build_dir" -j"${KORVAL_JOBS:-$(nproc)}"
(cd "$build_dir" && cpack -G DEB)
