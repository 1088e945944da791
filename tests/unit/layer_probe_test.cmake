# The layer probes catch a call up the layers: for each planted probe (PROBES, a list of
# "TARGET|LIBRARY|CALLEE"), the library's own probe was built with the rest, and the one with the
# planted call fails on an undefined reference to the callee. Run with
# cmake -DBUILD_DIR=... -DPROBES=... -P.
foreach(row IN LISTS PROBES)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 planted)
  list(GET row 1 library)
  list(GET row 2 callee)
  if(NOT EXISTS ${BUILD_DIR}/layer-probes/${library}_probe)
    message(FATAL_ERROR "no ${library}_probe: build the tree first")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${planted}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # GNU ld's words, and lld's.
  if(status EQUAL 0)
    message(FATAL_ERROR "${library} called ${callee}() by hand and its probe built")
  elseif(NOT output MATCHES "(undefined reference to `|undefined symbol: )${callee}\\(\\)")
    message(FATAL_ERROR "${planted} failed, but not on ${callee}():\n${output}")
  endif()
  message(STATUS "${library} calling ${callee}() fails to build")
endforeach()
