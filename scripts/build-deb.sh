#!/usr/bin/env bash
# Builds the Debian package korval_<version>_amd64.deb: the deb preset (a build of its own under
# /usr in Debian's games layout, without the tests) with Debian's hardening flags; then cpack.
# Usage: scripts/build-deb.sh [BUILD_DIR [CMAKE_OPTION...]]   (default build-deb/; the package
#        lands there), e.g. -DKORVAL_MAINTAINER="Name <address>"
# Needs: what scripts/install-deps.sh play installs, and dpkg-dev and file (install-deps.sh test).
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$(realpath -m "${1:-$source_dir/build-deb}")"
shift || true

# All of Debian's hardening, bindnow included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
cd "$source_dir"
cmake --preset deb -B "$build_dir" "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
(cd "$build_dir" && cpack -G DEB)
