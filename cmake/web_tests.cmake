# The page's tests (label "web"; a sanitizer pass leaves them out with -LE web): the key table
# in Node, and the page built with Emscripten and played in Debian's Chromium against
# korval-sim. Skipped (77) when Node, Emscripten, Chromium or playwright-core is missing.

set(KORVAL_WEB_RUN ${CMAKE_CURRENT_SOURCE_DIR}/tests/web/run.sh)

add_test(NAME web_key_table COMMAND bash ${KORVAL_WEB_RUN} keys)
add_test(NAME web_page_build COMMAND bash ${KORVAL_WEB_RUN} build)
set_tests_properties(web_key_table web_page_build PROPERTIES
                     LABELS web SKIP_RETURN_CODE 77 TIMEOUT 600)
set_tests_properties(web_page_build PROPERTIES FIXTURES_SETUP korval_web_page)

foreach(case won lost esc missing-table silent won-insecure lost-insecure)
  add_test(NAME web_page_${case}
           COMMAND bash ${KORVAL_WEB_RUN} page ${case} $<TARGET_FILE:korval-sim>)
  set_tests_properties(web_page_${case} PROPERTIES
                       LABELS web SKIP_RETURN_CODE 77 TIMEOUT 180
                       FIXTURES_REQUIRED korval_web_page)
endforeach()

# The page installed (manifest, icons) and played offline; a new build replacing the old.
add_test(NAME web_page_install
         COMMAND bash ${KORVAL_WEB_RUN} install $<TARGET_FILE:korval-sim>)
set_tests_properties(web_page_install PROPERTIES
                     LABELS web SKIP_RETURN_CODE 77 TIMEOUT 180
                     FIXTURES_REQUIRED korval_web_page)
