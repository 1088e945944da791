# The game and its platform layer, the headless backend and the driver korval-sim.
# Everything but the mains sits in korval_core, so the game, the driver and the tests link the
# same code.

add_library(korval_core STATIC
  src/platform/backend.cpp
  src/platform/beeper_synth.cpp
  src/platform/clock.cpp
  src/platform/console_font.cpp
  src/platform/damage_finder.cpp
  src/platform/graphics.cpp
  src/platform/keyboard.cpp
  src/platform/numbers.cpp
  src/platform/program_exit.cpp
  src/platform/random.cpp
  src/platform/shell_icon.cpp
  src/platform/sound.cpp
  src/platform/standard_streams.cpp
  src/platform/text_file.cpp
  src/platform/text_output.cpp
  src/platform/text_screen.cpp
  src/platform/trace.cpp
  src/platform/whole_scale.cpp
  src/text/accent_marks.cpp
  src/text/text_writer.cpp
  src/game/game_keys.cpp
  src/game/quit_game.cpp
  src/game/score.cpp
  src/game/speed_table.cpp
  src/animation/flip.cpp
  src/animation/pair_motions.cpp
  src/animation/shuffle.cpp
  src/screens/drain_keyboard.cpp
  src/screens/opening_screens.cpp
  src/screens/speed_gauge.cpp
  src/flow/board_panels.cpp
  src/flow/choice.cpp
  src/flow/choice_arrow.cpp
  src/flow/round.cpp
  src/flow/round_menu.cpp
  src/flow/run_game.cpp
  src/flow/shuffle_clock.cpp)
target_include_directories(korval_core PUBLIC src)
target_compile_definitions(korval_core PUBLIC KORVAL_FONT_DIR="${KORVAL_FONT_DIR}")

# The page build has no libpng and no use for the driver or the icon.
if(EMSCRIPTEN)
  return()
endif()
# The console font read from its compressed file, for the native mains (the browser's build
# embeds the font and leaves zlib out).
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
set(KORVAL_CONSOLE_FONT "/usr/share/consolefonts/Lat15-VGA16.psf.gz" CACHE FILEPATH
    "The PC text screen's console font (Debian's console-setup-linux)")
add_library(korval_font_file STATIC
  src/platform/console_font_file.cpp
  src/platform/gzip_file.cpp)
target_link_libraries(korval_font_file PUBLIC korval_core PkgConfig::ZLIB)
target_compile_definitions(korval_font_file PUBLIC KORVAL_CONSOLE_FONT="${KORVAL_CONSOLE_FONT}")

pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)

add_library(korval_headless STATIC
  src/platform/headless/headless_backend.cpp
  src/platform/headless/key_script.cpp
  src/platform/headless/png_file.cpp
  src/platform/headless/wav_file.cpp)
target_link_libraries(korval_headless PUBLIC korval_core korval_font_file PkgConfig::PNG)

add_executable(korval-sim tools/korval-sim.cpp)
target_link_libraries(korval-sim PRIVATE korval_headless)

# The icon is drawn by our own code from the board's shells.
add_executable(korval-make-icon tools/korval-make-icon.cpp)
target_link_libraries(korval-make-icon PRIVATE korval_core PkgConfig::PNG)
