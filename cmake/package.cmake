# The Debian package: `cpack -G DEB` in a build configured for it builds
# korval_<version>_amd64.deb; scripts/build-deb.sh does the whole of it. Its tests are in
# tests/CMakeLists.txt.
#
# The package is the install tree of cmake/install.cmake under /usr, in Debian's games layout.
# Its dependencies are the shared libraries the programs link (found by dpkg-shlibdeps) and the
# two font packages whose files the game reads at run time.


set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korval)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The KORVAL developers")
set(CPACK_PACKAGE_CONTACT "${KORVAL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "thimblerig game in the manner of a DOS-era PC game")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The menu entry is written at install time from the prefix; DESTDIR staging keeps that /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KORVAL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KORVAL_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hershey-fonts-data, console-setup-linux")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The extended description; CPack puts the summary in front and indents it as the control
# file wants.
set(CPACK_PACKAGE_DESCRIPTION "Three green shells stand on a dark grey board; the computer turns them over
to show which one carries the white mark, turns them back and shuffles them
for seventeen seconds: real exchanges, feints, and exchanges undone at once.
Then you point at the marked shell with the arrow and press Enter.

The game looks, sounds and plays as a DOS-era PC game, in a window of its
own; korval-sim plays it headless with keys from a script.")

# Checked when cpack runs: a package of another layout or prefix would put the game where its
# menu entry, man page and launcher do not look.
if(KORVAL_GAMES_LAYOUT AND CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(korval_package_check "")
else()
  set(korval_package_check "message(FATAL_ERROR \"korval: this build is not set up for the package \"
  \"(prefix ${CMAKE_INSTALL_PREFIX}, games layout ${KORVAL_GAMES_LAYOUT}): configure it with \"
  \"-DCMAKE_INSTALL_PREFIX=/usr -DKORVAL_GAMES_LAYOUT=ON, or run scripts/build-deb.sh\")")
endif()
set(KORVAL_PACKAGE_CHECK ${CMAKE_CURRENT_BINARY_DIR}/korval-package-check.cmake)
file(WRITE ${KORVAL_PACKAGE_CHECK} "${korval_package_check}\n")
set(CPACK_PROJECT_CONFIG_FILE ${KORVAL_PACKAGE_CHECK})

include(CPack)
