# The web build: Debian's emscripten, with the few things its packaging leaves
# to us. Used by the `web` configure preset.

# The compiler through a wrapper that gives it the NODE_PATH it needs (bin/em++).
set(CMAKE_C_COMPILER "${CMAKE_CURRENT_LIST_DIR}/bin/emcc" CACHE FILEPATH "emcc with its NODE_PATH")
set(CMAKE_CXX_COMPILER "${CMAKE_CURRENT_LIST_DIR}/bin/em++" CACHE FILEPATH "em++ with its NODE_PATH")

# Node 20 refuses emscripten's default emulator flags, and runs emscripten's code
# only without its own fetch.
find_program(VOREL_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${VOREL_NODE};--no-experimental-fetch" CACHE STRING "Runs the web build's programs")

execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE VOREL_EMSCRIPTEN_ROOT
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
include("${VOREL_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
