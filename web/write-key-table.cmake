# Writes a page script with a table the C++ side reads written in: the template with the text of
# the table (keys.def, menu_lines.def) in place of its null, as a JavaScript string.
#   cmake -DTEMPLATE=web/key_table.js -DKEYS=src/platform/keys.def -DOUT=... -P write-key-table.cmake
# PLACEHOLDER names another null than the key table's.
file(READ ${TEMPLATE} script)
# As every page script: its comment lines left empty (strip-comments.cmake).
string(REGEX REPLACE "(^|\n)[ \t]*//[^\n]*" "\\1" script "${script}")
file(READ ${KEYS} keys)
# The table's comments are for its readers in the tree; the page keeps its rows.
string(REGEX REPLACE "(^|\n)//[^\n]*" "\\1" keys "${keys}")
string(REPLACE "\\" "\\\\" keys "${keys}")
string(REPLACE "'" "\\'" keys "${keys}")
string(REPLACE "\n" "\\n" keys "${keys}")
set(placeholder "null /* @KEYS_DEF@ */")
if(PLACEHOLDER)
  set(placeholder "${PLACEHOLDER}")
endif()
string(FIND "${script}" "${placeholder}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TEMPLATE} has no ${placeholder} for its table")
endif()
string(REPLACE "${placeholder}" "'${keys}'" script "${script}")
file(WRITE ${OUT}.new "${script}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
