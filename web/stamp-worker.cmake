# Writes the page's service worker from web/sw.js at build time:
#   cmake -DPAGE_DIR=DIR -DTEMPLATE=web/sw.js -DFILES=name,name,... -P web/stamp-worker.cmake
# FILES are the page's files the worker keeps, inside DIR. Its version is a hash of their
# contents (and of the worker's own code), so each build that changes a file gets a new cache
# and one that changes nothing leaves the worker as it is.
foreach(required PAGE_DIR TEMPLATE FILES)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "stamp-worker.cmake: -D${required}=... is missing")
  endif()
endforeach()

string(REPLACE "," ";" names "${FILES}")
list(SORT names)
file(SHA256 ${TEMPLATE} digest)
set(hashes "sw.js ${digest}\n")
set(quoted)
foreach(name ${names})
  if(NOT EXISTS ${PAGE_DIR}/${name})
    message(FATAL_ERROR "stamp-worker.cmake: ${PAGE_DIR}/${name} is missing")
  endif()
  file(SHA256 ${PAGE_DIR}/${name} digest)
  string(APPEND hashes "${name} ${digest}\n")
  list(APPEND quoted "'${name}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
list(JOIN quoted ", " quoted)

file(READ ${TEMPLATE} worker)
# As every page script: its comment lines left empty (strip-comments.cmake).
string(REGEX REPLACE "(^|\n)[ \t]*//[^\n]*" "\\1" worker "${worker}")
string(REPLACE "'@PAGE_VERSION@'" "'${version}'" worker "${worker}")
string(REPLACE "'@PAGE_FILES@'" "${quoted}" worker "${worker}")
file(WRITE ${PAGE_DIR}/sw.js "${worker}")
