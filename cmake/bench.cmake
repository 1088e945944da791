# Benchmarks: figures, not tests. Built when Google Benchmark is there.

find_package(benchmark QUIET)
if(benchmark_FOUND AND KORVAL_DESKTOP)
  add_executable(korval_desktop_bench bench/desktop_bench.cpp)
  target_link_libraries(korval_desktop_bench PRIVATE korval_sdl benchmark::benchmark)
endif()
