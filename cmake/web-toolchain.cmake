# The page build with Debian's Emscripten:
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/web-toolchain.cmake
# Debian's emcc runs its JavaScript optimiser with the system Node, which finds acorn only
# through NODE_PATH; a newer Node also needs its built-in fetch off to run Emscripten's output
# from files (CMake's try-run does).
set(KORVAL_NODE_PATH /usr/share/nodejs)
set(ENV{NODE_PATH} ${KORVAL_NODE_PATH})

if(EXISTS /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
  include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
else()
  message(FATAL_ERROR "Emscripten's CMake toolchain is missing (Debian package emscripten)")
endif()

find_program(KORVAL_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${KORVAL_NODE};--no-experimental-fetch" CACHE STRING "" FORCE)
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=${KORVAL_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=${KORVAL_NODE_PATH})

# The game leaves a round and quits through exceptions, also through suspended waits.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
