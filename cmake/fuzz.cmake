# Fuzz targets, one per reader of outside input, each with a seed corpus in tests/fuzz/corpus/.
# With KORVAL_FUZZ they are libFuzzer programs and ctest fuzzes each for a bounded number of
# inputs (scripts/fuzz.sh runs them for longer); otherwise a small main replays the seed corpus,
# so every build checks it.
set(KORVAL_FUZZ_RUNS 200000 CACHE STRING "Inputs per fuzz target in a ctest run")

function(korval_fuzz_target name library)
  set(target ${name}_fuzz)
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  if(KORVAL_FUZZ)
    add_executable(${target} tests/fuzz/${name}_fuzz.cpp)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    # New inputs go to the build's own corpus; the seeds in the repository are only read.
    set(found ${CMAKE_CURRENT_BINARY_DIR}/fuzz/corpus/${name})
    set(artifacts ${CMAKE_CURRENT_BINARY_DIR}/fuzz/artifacts)
    file(MAKE_DIRECTORY ${found} ${artifacts})
    set(options -runs=${KORVAL_FUZZ_RUNS} -max_len=4096 -timeout=10 -print_final_stats=1
                -artifact_prefix=${artifacts}/${name}-)
    set(dict ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/${name}.dict)
    if(EXISTS ${dict})
      list(APPEND options -dict=${dict})
    endif()
    set(test fuzz_${name})
    add_test(NAME ${test} COMMAND ${target} ${options} ${found} ${seeds})
  else()
    add_executable(${target} tests/fuzz/${name}_fuzz.cpp tests/fuzz/replay_main.cpp)
    set(test fuzz_${name}_seeds)
    add_test(NAME ${test} COMMAND ${target} ${seeds})
  endif()
  target_include_directories(${target} PRIVATE tests/fuzz)
  target_link_libraries(${target} PRIVATE ${library})
  set_tests_properties(${test} PROPERTIES LABELS fuzz)
endfunction()

korval_fuzz_target(speed_table korval_core)
korval_fuzz_target(key_script korval_headless)
