# Copies a page script with its comment lines left empty: the comments are for readers of the
# tree, the page gets the code (a third of the scripts' weight), and every line keeps its number,
# so the engines' messages point at the source's lines.
#   cmake -DIN=web/page.js -DOUT=build-web/page/page.js -P strip-comments.cmake
file(READ ${IN} script)
string(REGEX REPLACE "(^|\n)[ \t]*//[^\n]*" "\\1" script "${script}")
file(WRITE ${OUT}.new "${script}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
