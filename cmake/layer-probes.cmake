# A call up the layers fails to build. A library's probe is a program of every object of the
# library, needed or not, over the libraries it links and nothing else, so a call into a layer
# above (or from a backend into the game) is an undefined reference when it links, however the
# callee was declared. A program of the game would not show it: it links the layers above too,
# and they resolve the call.
#
# korval_layer_probe(LIBRARY [NAME NAME] [SOURCES FILE...] [EXCLUDE_FROM_ALL])
# Extra sources join the library's objects (the tests plant calls with them).
function(korval_layer_probe library)
  cmake_parse_arguments(arg "EXCLUDE_FROM_ALL" "NAME" "SOURCES" ${ARGN})
  set(name ${library}_probe)
  if(arg_NAME)
    set(name ${arg_NAME})
  endif()
  set(exclude "")
  if(arg_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  add_executable(${name} ${exclude} ${PROJECT_SOURCE_DIR}/src/apps/layer_probe.cpp
                 ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                           ${CMAKE_BINARY_DIR}/layer-probes)
endfunction()
