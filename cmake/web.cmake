# The web page (Emscripten, see cmake/web-toolchain.cmake): the browser backend and the page's
# main over the shared game code. The page is a folder of static files, build-web/page/:
# index.html, page.js, key_table.js, korval.js and korval.wasm (with the fonts embedded), and
# vysl.txt, which the page fetches at start as the game's working-directory file; for sound,
# audio_worklet.js; to install it and play offline, manifest.webmanifest, its icons and sw.js.

set(KORVAL_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(KORVAL_WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/web)
set(KORVAL_CONSOLE_FONT "/usr/share/consolefonts/Lat15-VGA16.psf.gz" CACHE FILEPATH
    "The PC text screen's console font (Debian's console-setup-linux)")

# The page reads the console font unpacked: no zlib in the page.
set(KORVAL_PAGE_CONSOLE_FONT ${CMAKE_BINARY_DIR}/Lat15-VGA16.psf)
add_custom_command(OUTPUT ${KORVAL_PAGE_CONSOLE_FONT}
                   COMMAND gzip -dc ${KORVAL_CONSOLE_FONT} > ${KORVAL_PAGE_CONSOLE_FONT}
                   DEPENDS ${KORVAL_CONSOLE_FONT}
                   COMMENT "Unpacking the console font for the page")
add_custom_target(korval_console_font DEPENDS ${KORVAL_PAGE_CONSOLE_FONT})

# The Hershey fonts sit at the same path inside the page as on the desktop, so the platform
# reads them the same way.
set(KORVAL_EMBEDDED_FILES ${KORVAL_PAGE_CONSOLE_FONT})
set(KORVAL_EMBED_OPTIONS "SHELL:--embed-file ${KORVAL_PAGE_CONSOLE_FONT}@/fonts/Lat15-VGA16.psf")
foreach(font futural futuram gothiceng)
  set(file ${KORVAL_FONT_DIR}/${font}.jhf)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "The font file ${file} is missing (package hershey-fonts-data)")
  endif()
  list(APPEND KORVAL_EMBEDDED_FILES ${file})
  list(APPEND KORVAL_EMBED_OPTIONS "SHELL:--embed-file ${file}@${file}")
endforeach()

add_executable(korval_web ${KORVAL_WEB_DIR}/web_backend.cpp src/web_main.cpp)
target_link_libraries(korval_web PRIVATE korval_core)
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
  -sEXPORTED_FUNCTIONS=_main,_korval_render_audio -sEXPORTED_RUNTIME_METHODS=FS
  "SHELL:--js-library ${KORVAL_WEB_DIR}/page_library.js"
  ${KORVAL_EMBED_OPTIONS})
add_dependencies(korval_web korval_console_font)
set_property(TARGET korval_web APPEND PROPERTY LINK_DEPENDS
             ${KORVAL_WEB_DIR}/page_library.js ${KORVAL_EMBEDDED_FILES})

set(KORVAL_PAGE_FILES)
foreach(source web/index.html web/page.js web/key_table.js web/audio_worklet.js
               web/manifest.webmanifest data/vysl.txt)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${KORVAL_PAGE_DIR}/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different
                             ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${KORVAL_PAGE_DIR}/${name}
                     DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  list(APPEND KORVAL_PAGE_FILES ${KORVAL_PAGE_DIR}/${name})
endforeach()

# The page's icons are drawn by korval-make-icon, which must run here: it is built for this
# machine in a build of its own (build-web/host), outside the page's compiler.
include(ExternalProject)
set(KORVAL_HOST_MAKE_ICON ${CMAKE_BINARY_DIR}/host/korval-make-icon)
set(KORVAL_HOST_BUILD ${CMAKE_COMMAND} --build <BINARY_DIR> --target korval-make-icon)
if(CMAKE_GENERATOR MATCHES "Makefiles")
  set(KORVAL_HOST_BUILD $(MAKE) korval-make-icon) # shares the build's jobs
endif()
ExternalProject_Add(korval_host_icon_maker
  SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/host
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVAL_DESKTOP=OFF -DKORVAL_TESTS=OFF
             -DKORVAL_FONT_DIR=${KORVAL_FONT_DIR}
  BUILD_COMMAND ${KORVAL_HOST_BUILD}
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${KORVAL_HOST_MAKE_ICON}
  INSTALL_COMMAND "")
foreach(size 192 512)
  set(icon ${KORVAL_PAGE_DIR}/icon-${size}.png)
  add_custom_command(OUTPUT ${icon}
                     COMMAND ${KORVAL_HOST_MAKE_ICON} ${icon} ${size}
                     DEPENDS korval_host_icon_maker ${KORVAL_HOST_MAKE_ICON}
                     COMMENT "Drawing the page's ${size} px icon")
  list(APPEND KORVAL_PAGE_FILES ${icon})
endforeach()

# The service worker keeps every file of the page but the table, under a version made from
# their contents (web/stamp_worker.cmake).
set(KORVAL_PAGE_KEPT korval.js korval.wasm)
foreach(file ${KORVAL_PAGE_FILES})
  get_filename_component(name ${file} NAME)
  if(NOT name STREQUAL "vysl.txt")
    list(APPEND KORVAL_PAGE_KEPT ${name})
  endif()
endforeach()
string(REPLACE ";" "," KORVAL_PAGE_KEPT "${KORVAL_PAGE_KEPT}")
add_custom_command(OUTPUT ${KORVAL_PAGE_DIR}/sw.js
                   COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${KORVAL_PAGE_DIR}
                           -DTEMPLATE=${CMAKE_CURRENT_SOURCE_DIR}/web/sw.js
                           -DFILES=${KORVAL_PAGE_KEPT}
                           -P ${CMAKE_CURRENT_SOURCE_DIR}/web/stamp_worker.cmake
                   DEPENDS ${KORVAL_PAGE_FILES} korval_web ${CMAKE_CURRENT_SOURCE_DIR}/web/sw.js
                           ${CMAKE_CURRENT_SOURCE_DIR}/web/stamp_worker.cmake
                   COMMENT "Writing the page's service worker"
                   VERBATIM)
list(APPEND KORVAL_PAGE_FILES ${KORVAL_PAGE_DIR}/sw.js)
add_custom_target(korval_page ALL DEPENDS ${KORVAL_PAGE_FILES})
add_dependencies(korval_page korval_web)
