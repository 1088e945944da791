#!/usr/bin/env bash
# Installs from Debian 12 what one use of KORVAL needs, and nothing more:
#   install-deps.sh play   building and playing the desktop game
#   install-deps.sh web    building and serving the web page
#   install-deps.sh test   everything: both of the above, the tests, the sanitizer build, the
#                          browser tests (and their npm drivers, as locked) and the package
set -euo pipefail
cd "$(dirname "$0")/.."

play=(g++ cmake make pkg-config libsdl2-dev libpng-dev zlib1g-dev
      hershey-fonts-data console-setup-linux) # the stroke fonts; the text screen's console font
web=(cmake make pkg-config emscripten nodejs hershey-fonts-data console-setup-linux
     g++ libpng-dev zlib1g-dev # the icon maker, built for this machine, draws the page's icons
     node-pako # zlib's compression for the page's saved picture
     zip) # the page's zip for web-game sites
test=("${play[@]}" "${web[@]}"
      libgtest-dev libbenchmark-dev xvfb xdotool x11-apps imagemagick openbox
      dpkg-dev file lintian appstream desktop-file-utils man-db # building and checking the .deb
      clang libclang-rt-14-dev llvm # the sanitizer build, libFuzzer, symbolized reports
      clang-format clang-tidy shellcheck # the format, lint and shellcheck tests
      strace # stops korval-sim at a chosen system call (a snapshot set published)
      chromium firefox-esr webkit2gtk-driver) # the browser tests, in all three engines
case "${1:-}" in
play) packages=("${play[@]}") ;;
web) packages=("${web[@]}") ;;
test)
    packages=("${test[@]}")
    command -v npm >/dev/null || packages+=(npm) # Debian's Node comes without npm
    ;;
*)
    echo "usage: install-deps.sh play | web | test" >&2
    exit 64
    ;;
esac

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

# The browser tests' drivers (playwright-core, puppeteer-core, selenium-webdriver) and ESLint, as
# locked, from the npm registry.
if [ "$1" = test ]; then
    web_tests=tests/web
    if [ ! -f "$web_tests/node_modules/.package-lock.json" ] ||
       [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
        (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
    fi
fi
