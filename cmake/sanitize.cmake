# Instrumentation for the sanitizer build (build-asan/ of ./test.sh, compiled with clang):
#   KORVAL_SANITIZE  AddressSanitizer with its leak check, and UndefinedBehaviorSanitizer with
#                    every finding fatal;
#   KORVAL_FUZZ      coverage for libFuzzer, so the fuzz targets (tests/CMakeLists.txt) can steer;
#                    only in the files tests/fuzz/coverage.txt names.
# The sanitizer canary (tests/) checks that a finding ends with the sanitizer status.
# Included before any target, so every library, game, tool and test is built the same way.
option(KORVAL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KORVAL_FUZZ "Build the fuzz targets with libFuzzer (clang)" OFF)

# A sanitizer finding ends the program with this status, which neither the game (1, 2-5,
# 100-107, 200, 207) nor korval-sim (3, 4, 64, 73) uses, so a report at exit can never pass for
# a Quit.
set(KORVAL_SANITIZER_STATUS 86)

if(KORVAL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Every program of this build carries the settings (tests/sanitizer/sanitizer_defaults.cpp),
  # so a finding ends with the status however the program is started; a developer's own
  # ASAN_OPTIONS and friends still win. They join each executable once every folder has defined
  # its targets.
  add_library(korval_sanitizer_defaults OBJECT tests/sanitizer/sanitizer_defaults.cpp)
  target_compile_definitions(korval_sanitizer_defaults PRIVATE
    KORVAL_SANITIZER_STATUS="${KORVAL_SANITIZER_STATUS}"
    KORVAL_LEAK_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/tests/sanitizer/leaks.supp")
  function(korval_add_sanitizer_defaults folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:korval_sanitizer_defaults>)
      endif()
    endforeach()
    get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(subfolder IN LISTS folders)
      korval_add_sanitizer_defaults(${subfolder})
    endforeach()
  endfunction()
  cmake_language(DEFER CALL korval_add_sanitizer_defaults ${CMAKE_CURRENT_SOURCE_DIR})
endif()

if(KORVAL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KORVAL_FUZZ needs clang (libFuzzer): configure with CXX=clang++")
  endif()
  set(coverage_list ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/coverage.txt)
  add_compile_options(-fsanitize=fuzzer-no-link -fsanitize-coverage-allowlist=${coverage_list})
  # The compiler reads the list, the build does not: its hash among the flags rebuilds every
  # file when it changes.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${coverage_list})
  file(MD5 ${coverage_list} coverage_hash)
  add_compile_definitions(KORVAL_COVERAGE_LIST=${coverage_hash})
endif()
