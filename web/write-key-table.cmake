# Writes the page's key_table.js: the template with the text of keys.def in place of its null,
# as a JavaScript string, so the page reads the one key table the C++ side reads.
#   cmake -DTEMPLATE=web/key_table.js -DKEYS=src/platform/keys.def -DOUT=... -P write-key-table.cmake
file(READ ${TEMPLATE} script)
file(READ ${KEYS} keys)
string(REPLACE "\\" "\\\\" keys "${keys}")
string(REPLACE "'" "\\'" keys "${keys}")
string(REPLACE "\n" "\\n" keys "${keys}")
set(placeholder "null /* @KEYS_DEF@ */")
string(FIND "${script}" "${placeholder}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TEMPLATE} has no ${placeholder} for the key table")
endif()
string(REPLACE "${placeholder}" "'${keys}'" script "${script}")
file(WRITE ${OUT}.new "${script}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
