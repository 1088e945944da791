# The tests: GoogleTest suites over the headless backend, the fixture game through korval-sim,
# and with the desktop, its key mapping and the real game in a real X server.

find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB KORVAL_TEST_SOURCES CONFIGURE_DEPENDS tests/*_test.cpp)
add_executable(korval_tests ${KORVAL_TEST_SOURCES})
target_link_libraries(korval_tests PRIVATE korval_headless GTest::gtest_main)
target_compile_definitions(korval_tests PRIVATE
  KORVAL_SIM="$<TARGET_FILE:korval-sim>"
  KORVAL_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
add_dependencies(korval_tests korval-sim)
gtest_discover_tests(korval_tests WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                     DISCOVERY_TIMEOUT 60)

if(KORVAL_DESKTOP)
  file(GLOB KORVAL_DESKTOP_TESTS CONFIGURE_DEPENDS tests/desktop/*_test.cpp)
  add_executable(korval_desktop_tests ${KORVAL_DESKTOP_TESTS})
  target_link_libraries(korval_desktop_tests PRIVATE korval_sdl GTest::gtest_main)
  gtest_discover_tests(korval_desktop_tests DISCOVERY_TIMEOUT 60)

  # The close button as a window manager presses it, for the end-to-end test.
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  add_executable(korval-send-close tests/desktop/send_close.cpp)
  target_link_libraries(korval-send-close PRIVATE PkgConfig::X11)

  # Needs Xvfb, xdotool and ImageMagick; skipped (77) when they are missing.
  add_test(NAME desktop_e2e
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e_desktop.sh
                   $<TARGET_FILE:korval> $<TARGET_FILE:korval-sim>
                   $<TARGET_FILE:korval-send-close> ${CMAKE_CURRENT_SOURCE_DIR}/data/vysl.txt)
  set_tests_properties(desktop_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()

include(cmake/web_tests.cmake)
