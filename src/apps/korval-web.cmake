# The page's program (Emscripten, see cmake/web-toolchain.cmake): korval.js and korval.wasm in
# build-web/page/, with the fonts embedded. web/CMakeLists.txt puts the page's other files
# beside them.

# The page reads the console font unpacked (no zlib in the page), at page_console_font inside it.
set(KORVAL_PAGE_CONSOLE_FONT ${CMAKE_BINARY_DIR}/Lat15-VGA16.psf)
set(page_console_font /fonts/Lat15-VGA16.psf)
add_custom_command(OUTPUT ${KORVAL_PAGE_CONSOLE_FONT}
                   COMMAND gzip -dc ${KORVAL_CONSOLE_FONT} > ${KORVAL_PAGE_CONSOLE_FONT}
                   DEPENDS ${KORVAL_CONSOLE_FONT}
                   COMMENT "Unpacking the console font for the page")
add_custom_target(korval_console_font DEPENDS ${KORVAL_PAGE_CONSOLE_FONT})

# The Hershey fonts sit at the same path inside the page as on the desktop, so the platform
# reads them the same way.
set(embedded ${KORVAL_PAGE_CONSOLE_FONT})
set(embed_options "SHELL:--embed-file ${KORVAL_PAGE_CONSOLE_FONT}@${page_console_font}")
foreach(font futural futuram gothiceng)
  set(file ${KORVAL_FONT_DIR}/${font}.jhf)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "The font file ${file} is missing (package hershey-fonts-data)")
  endif()
  list(APPEND embedded ${file})
  list(APPEND embed_options "SHELL:--embed-file ${file}@${file}")
endforeach()

# The calls between the page and the game, both ways, are listed once, in page_contract.json:
# what the game exports, the runtime methods the page uses and the page's calls that wait come
# from there.
set(contract_file ${PROJECT_SOURCE_DIR}/src/backends/web/page_contract.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${contract_file})
file(READ ${contract_file} contract)
# The names in one of the contract's lists of calls; with a field, of the calls where it is true.
function(contract_calls out list)
  set(names)
  string(JSON count LENGTH "${contract}" ${list} calls)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${contract}" ${list} calls ${i} name)
    if(ARGC GREATER 2)
      string(JSON wanted GET "${contract}" ${list} calls ${i} ${ARGV2})
      if(NOT wanted)
        continue()
      endif()
    endif()
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()
contract_calls(exported_functions pageToGame)
list(TRANSFORM exported_functions PREPEND _)
contract_calls(waiting_calls gameToPage waits)
set(runtime_methods)
string(JSON count LENGTH "${contract}" pageToGame runtimeMethods)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name MEMBER "${contract}" pageToGame runtimeMethods ${i})
  list(APPEND runtime_methods ${name})
endforeach()
list(JOIN exported_functions "," exported_functions)
list(JOIN runtime_methods "," runtime_methods)
list(JOIN waiting_calls "," waiting_calls)

add_executable(korval_web korval_web.cpp)
target_link_libraries(korval_web PRIVATE korval_flow korval_web_backend)
target_compile_definitions(korval_web PRIVATE KORVAL_PAGE_CONSOLE_FONT="${page_console_font}")
set_target_properties(korval_web PROPERTIES OUTPUT_NAME korval SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${KORVAL_PAGE_DIR})
target_link_options(korval_web PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_IMPORTS=[${waiting_calls}]"
  # The C and C++ libraries never wait nor call back into code that waits, so they need no
  # Asyncify instrumentation: a third of the page's weight.
  "-sASYNCIFY_REMOVE=['std::*','__*','*printf*','mem*','str*','operator new*']"
  -sMODULARIZE=1 -sEXPORT_NAME=createKorval -sENVIRONMENT=web
  -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  # For size (see the top CMakeLists.txt); the game allocates little, so the small allocator.
  -Oz -sMALLOC=emmalloc
  # Only the settings game.js hands the module (and noInitialRun, for the test that uses its
  # scaler alone; the contract's `page` is read by name), and the engines' own TextDecoder: the
  # loader carries no code for the rest.
  "-sINCOMING_MODULE_JS_API=[arguments,noInitialRun,preRun,onExit,print,printErr,instantiateWasm]"
  -sTEXTDECODER=2
  -sEXPORTED_FUNCTIONS=${exported_functions} -sEXPORTED_RUNTIME_METHODS=${runtime_methods}
  ${embed_options})
add_dependencies(korval_web korval_console_font)
set_property(TARGET korval_web APPEND PROPERTY LINK_DEPENDS ${embedded})
