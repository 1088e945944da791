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
  # Every test of this build, and every program a test starts, gets the settings through the
  # environment of ctest itself: tests defined anywhere need nothing of their own, and a
  # developer's own options, given after ours, win.
  set(KORVAL_SANITIZER_ENV ${CMAKE_CURRENT_BINARY_DIR}/sanitizer_env.cmake)
  set(suppressions ${CMAKE_CURRENT_SOURCE_DIR}/tests/sanitizer/leaks.supp)
  set(status ${KORVAL_SANITIZER_STATUS})
  file(WRITE ${KORVAL_SANITIZER_ENV} "\
set(ENV{ASAN_OPTIONS} \"exitcode=${status}:detect_leaks=1:\$ENV{ASAN_OPTIONS}\")
set(ENV{UBSAN_OPTIONS} \"exitcode=${status}:halt_on_error=1:print_stacktrace=1:\$ENV{UBSAN_OPTIONS}\")
set(ENV{LSAN_OPTIONS} \"suppressions=${suppressions}:print_suppressions=0:\$ENV{LSAN_OPTIONS}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${KORVAL_SANITIZER_ENV})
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
