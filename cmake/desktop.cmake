# The desktop game `korval`: the SDL2 window, keys and beeper over the shared game code.

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

add_library(korval_sdl STATIC
  src/platform/sdl/audio_clock.cpp
  src/platform/sdl/key_map.cpp
  src/platform/sdl/pad_map.cpp
  src/platform/sdl/quiet_stderr.cpp
  src/platform/sdl/sdl_audio.cpp
  src/platform/sdl/sdl_backend.cpp
  src/platform/sdl/sdl_events.cpp
  src/platform/sdl/sdl_time.cpp
  src/platform/sdl/sdl_window.cpp
  src/platform/sdl/window_picture.cpp)
target_link_libraries(korval_sdl PUBLIC korval_core korval_font_file PkgConfig::SDL2)

add_executable(korval src/main.cpp)
target_link_libraries(korval PRIVATE korval_sdl)


include(cmake/install.cmake)
