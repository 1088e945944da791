# The desktop game `korval`: the SDL2 window, keys and beeper over the shared game code.

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

set(KORVAL_SDL_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/sdl)
file(GLOB KORVAL_SDL_SOURCES CONFIGURE_DEPENDS ${KORVAL_SDL_DIR}/*.cpp)
list(REMOVE_ITEM KORVAL_SDL_SOURCES ${KORVAL_SDL_DIR}/make_icon.cpp)
add_library(korval_sdl STATIC ${KORVAL_SDL_SOURCES})
target_link_libraries(korval_sdl PUBLIC korval_core PkgConfig::SDL2)

add_executable(korval src/main.cpp)
target_link_libraries(korval PRIVATE korval_sdl)

# The icon is drawn by our own code from the board's shells.
add_executable(korval-make-icon ${KORVAL_SDL_DIR}/make_icon.cpp ${KORVAL_SDL_DIR}/shell_icon.cpp)
target_link_libraries(korval-make-icon PRIVATE korval_core PkgConfig::PNG)
set(KORVAL_ICON ${CMAKE_CURRENT_BINARY_DIR}/korval.png)
add_custom_command(OUTPUT ${KORVAL_ICON}
                   COMMAND korval-make-icon ${KORVAL_ICON} 128
                   DEPENDS korval-make-icon
                   COMMENT "Drawing the KORVAL icon")
add_custom_target(korval-icon ALL DEPENDS ${KORVAL_ICON})

# Installed: the game in bin/, its speed table in share/korval/ (the game reads it from the
# working directory, so the menu entry starts it there), the menu entry and the icon.
install(TARGETS korval RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/vysl.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/korval OPTIONAL)
install(FILES ${KORVAL_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
set(KORVAL_DESKTOP_IN ${CMAKE_CURRENT_SOURCE_DIR}/data/korval.desktop.in)
install(CODE "
  set(KORVAL_BIN \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/korval\")
  set(KORVAL_DATA \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/korval\")
  set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/korval.desktop\")
  configure_file(\"${KORVAL_DESKTOP_IN}\" \"\${entry}\" @ONLY)
  message(STATUS \"Installing: \${entry}\")
")

# ---- Tests: the key mapping, and the real game in a real X server ----
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)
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
set_tests_properties(desktop_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)

# ---- Benchmarks: figures, not tests ----
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(korval_desktop_bench bench/desktop_bench.cpp)
  target_link_libraries(korval_desktop_bench PRIVATE korval_sdl benchmark::benchmark)
endif()
