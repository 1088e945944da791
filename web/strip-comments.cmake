# Copies a page script with its comment lines left empty, and its indentation and its comments
# after two spaces taken: the comments and the layout are for readers of the tree, the page gets
# the code (a third of the scripts' weight), and every line keeps its number, so the engines'
# messages point at the source's lines.
# (No page script holds a string across lines, or "  //" in a string, which this would change.)
#   cmake -DIN=web/page.js -DOUT=build-web/page/page.js -P strip-comments.cmake
file(READ ${IN} script)
string(REGEX REPLACE "(^|\n)[ \t]*//[^\n]*" "\\1" script "${script}")
string(REGEX REPLACE "(^|\n)[ \t]+" "\\1" script "${script}")
string(REGEX REPLACE "[ \t][ \t]+//[^\n]*" "" script "${script}")
file(WRITE ${OUT}.new "${script}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
