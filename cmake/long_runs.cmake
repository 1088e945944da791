# Key storms and the soak: korval-sim under random key scripts over many seeds, and for thousands
# of rounds in one run. The longest tests of the suite, so ctest starts them first.
set(KORVAL_SOAK_ROUNDS 10000 CACHE STRING "Rounds of the soak test")

add_executable(korval_long_runs tests/long_runs/long_runs_test.cpp)
target_link_libraries(korval_long_runs PRIVATE GTest::gtest_main)
target_compile_definitions(korval_long_runs PRIVATE
  KORVAL_SIM="$<TARGET_FILE:korval-sim>"
  KORVAL_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
  KORVAL_SOAK_ROUNDS=${KORVAL_SOAK_ROUNDS})
add_dependencies(korval_long_runs korval-sim)
gtest_discover_tests(korval_long_runs DISCOVERY_TIMEOUT 60
                     PROPERTIES COST 1000 TIMEOUT 900 LABELS long)
