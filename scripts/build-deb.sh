#!/usr/bin/env bash
# Builds the Debian package korval_<version>_amd64.deb: a build of its own under /usr in Debian's
# games layout, without the tests, with Debian's hardening flags; then `cpack -G DEB`.
# Usage: scripts/build-deb.sh [BUILD_DIR [CMAKE_OPTION...]]   (default build-deb/; the package
#        lands there), e.g. -DKORVAL_MAINTAINER="Name <address>"
# Needs: g++ cmake pkg-config libsdl2-dev libpng-dev dpkg-dev file (scripts/setup.sh installs them).
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${1:-$source_dir/build-deb}"
shift || true

# All of Debian's hardening, bindnow included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DKORVAL_GAMES_LAYOUT=ON -DKORVAL_TESTS=OFF "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
(cd "$build_dir" && cpack -G DEB)
