#!/usr/bin/env bash
# Installs what KORVAL needs to build, play and test on Debian 12, then configures and builds it.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake make pkg-config libsdl2-dev libpng-dev hershey-fonts-data
          libgtest-dev libbenchmark-dev xvfb xdotool x11-apps imagemagick)
packages+=(console-setup-linux) # the console font of the text screen; a Depends of the package
packages+=(dpkg-dev file lintian appstream desktop-file-utils man-db) # building and checking the .deb
packages+=(clang libclang-rt-14-dev llvm) # the sanitizer build, libFuzzer, symbolized reports
packages+=(emscripten nodejs chromium) # the web page and its browser tests
command -v npm >/dev/null || packages+=(npm) # Debian's Node comes without npm, other builds with it
packages+=(zlib1g-dev openbox) # reading the console font; a window manager for the desktop test
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    # One apt at a time: parallel set-ups (and tests that install the package) share the lock.
    $sudo flock /tmp/korval-apt.lock apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo flock /tmp/korval-apt.lock \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# playwright-core for the browser tests, as locked, from the npm registry.
web_tests=tests/web
if [ ! -f "$web_tests/node_modules/.package-lock.json" ] ||
   [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
    (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The build speaks only when it has work to do: the "Built target" lines of an up-to-date build
# are left out, so starting the game prints nothing of it.
status=0
cmake --build build -j"$(nproc)" 2>&1 |
    { grep --line-buffered -vE '^\[ *[0-9]+%\] Built target ' || true; } || status=$?
exit "$status"
