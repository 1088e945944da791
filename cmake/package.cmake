# The Debian package: `cpack -G DEB` in a build configured for it builds
# korval_<version>_amd64.deb; scripts/build-deb.sh does the whole of it.
#
# The package is the install tree of cmake/install.cmake under /usr, in Debian's games layout.
# Its dependencies are the shared libraries the programs link (found by dpkg-shlibdeps) and the
# two font packages whose files the game reads at run time.

# The package is the desktop game; a build without it has nothing to package.
if(NOT KORVAL_DESKTOP)
  return()
endif()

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

# ---- Tests, labelled `package` so a pass that only wants the game's own tests can leave them
# out (ctest -LE package). The package is built once, in a build of its own, by the script the
# README names; the others use it.
if(KORVAL_TESTS)
  set(korval_deb_dir ${CMAKE_CURRENT_BINARY_DIR}/package-build)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE korval_deb_arch
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(korval_deb ${korval_deb_dir}/korval_${PROJECT_VERSION}_${korval_deb_arch}.deb)
  set(korval_tests_dir ${CMAKE_CURRENT_SOURCE_DIR}/tests/package)

  add_test(NAME package_deb_build
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/build-deb.sh ${korval_deb_dir})
  set_tests_properties(package_deb_build PROPERTIES FIXTURES_SETUP korval_deb TIMEOUT 600)

  add_test(NAME package_deb_contents
           COMMAND bash ${korval_tests_dir}/deb_test.sh ${korval_deb} ${PROJECT_VERSION})
  add_test(NAME package_launcher_deb
           COMMAND bash ${korval_tests_dir}/launcher_test.sh ${korval_deb}
                   usr/games/korval usr/share/games/korval ${PROJECT_VERSION})
  set_tests_properties(package_deb_contents package_launcher_deb PROPERTIES
                       FIXTURES_REQUIRED korval_deb TIMEOUT 300)

  # The launcher of this build's own install, staged: the prefix layout unless configured
  # otherwise.
  add_test(NAME package_launcher_install
           COMMAND bash ${korval_tests_dir}/launcher_test.sh ${CMAKE_CURRENT_BINARY_DIR}
                   ${KORVAL_INSTALL_COMMANDDIR}/korval ${KORVAL_INSTALL_TABLEDIR} ${PROJECT_VERSION})
  set_tests_properties(package_launcher_install PROPERTIES TIMEOUT 300)

  # Installs and removes the package on this machine: never beside another test doing so.
  add_test(NAME package_apt_install
           COMMAND bash ${korval_tests_dir}/apt_install_test.sh ${korval_deb})
  set_tests_properties(package_apt_install PROPERTIES
                       FIXTURES_REQUIRED korval_deb RESOURCE_LOCK korval_system_package
                       SKIP_RETURN_CODE 77 TIMEOUT 300)

  set(korval_package_tests package_deb_build package_deb_contents package_launcher_deb
      package_launcher_install package_apt_install)
  # cpack in a build laid out for another prefix refuses, and says how to set one up.
  if(NOT (KORVAL_GAMES_LAYOUT AND CMAKE_INSTALL_PREFIX STREQUAL "/usr"))
    add_test(NAME package_refused_elsewhere
             COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_CURRENT_BINARY_DIR}/CPackConfig.cmake)
    set_tests_properties(package_refused_elsewhere PROPERTIES
                         PASS_REGULAR_EXPRESSION "not set up for the package.*scripts/build-deb.sh")
    list(APPEND korval_package_tests package_refused_elsewhere)
  endif()
  set_tests_properties(${korval_package_tests} PROPERTIES LABELS package)
endif()
