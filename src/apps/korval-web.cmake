# The page's program (Emscripten, see cmake/web-toolchain.cmake): korval.js and korval.wasm in
# build-web/page/, with the fonts embedded. web/CMakeLists.txt puts the page's other files
# beside them.

# The page reads the console font unpacked: no zlib in the page.
set(KORVAL_PAGE_CONSOLE_FONT ${CMAKE_BINARY_DIR}/Lat15-VGA16.psf)
add_custom_command(OUTPUT ${KORVAL_PAGE_CONSOLE_FONT}
                   COMMAND gzip -dc ${KORVAL_CONSOLE_FONT} > ${KORVAL_PAGE_CONSOLE_FONT}
                   DEPENDS ${KORVAL_CONSOLE_FONT}
                   COMMENT "Unpacking the console font for the page")
add_custom_target(korval_console_font DEPENDS ${KORVAL_PAGE_CONSOLE_FONT})

# The Hershey fonts sit at the same path inside the page as on the desktop, so the platform
# reads them the same way.
set(embedded ${KORVAL_PAGE_CONSOLE_FONT})
set(embed_options "SHELL:--embed-file ${KORVAL_PAGE_CONSOLE_FONT}@/fonts/Lat15-VGA16.psf")
foreach(font futural futuram gothiceng)
  set(file ${KORVAL_FONT_DIR}/${font}.jhf)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "The font file ${file} is missing (package hershey-fonts-data)")
  endif()
  list(APPEND embedded ${file})
  list(APPEND embed_options "SHELL:--embed-file ${file}@${file}")
endforeach()

add_executable(korval_web korval_web.cpp)
target_link_libraries(korval_web PRIVATE korval_flow korval_web_backend)
set_target_properties(korval_web PROPERTIES OUTPUT_NAME korval SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${KORVAL_PAGE_DIR})
target_link_options(korval_web PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_IMPORTS=[korval_page_wait_keys,korval_page_sleep]"
  # The C and C++ libraries never wait nor call back into code that waits, so they need no
  # Asyncify instrumentation: a third of the page's weight.
  "-sASYNCIFY_REMOVE=['std::*','__*','*printf*','mem*','str*','operator new*','*locale*']"
  -sMODULARIZE=1 -sEXPORT_NAME=createKorval -sENVIRONMENT=web
  -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_korval_render_audio,_korval_keys_for_tap,_malloc,_free -sEXPORTED_RUNTIME_METHODS=FS
  ${embed_options})
add_dependencies(korval_web korval_console_font)
set_property(TARGET korval_web APPEND PROPERTY LINK_DEPENDS ${embedded})
