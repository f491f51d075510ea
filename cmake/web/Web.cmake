# What the web build takes instead of the desktop's find_package calls: the
# header-only libraries, each seen through a folder of its own (the host's
# /usr/include as a whole would bring the desktop's C library headers into the
# WebAssembly build), the standard library's compatibility headers, and the
# flags every WebAssembly object and program shares.

# Debian's header-only libraries, linked one by one into the build folder.
set(VOREL_WEB_HEADERS "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${VOREL_WEB_HEADERS}")
foreach(library glm nlohmann stb CLI fmt)
  if(NOT IS_DIRECTORY "/usr/include/${library}")
    message(FATAL_ERROR "The web build needs the headers of ${library} in /usr/include/${library}: run scripts/deps.sh")
  endif()
  file(CREATE_LINK "/usr/include/${library}" "${VOREL_WEB_HEADERS}/${library}" SYMBOLIC)
endforeach()

function(vorel_web_header_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE "${VOREL_WEB_HEADERS}")
  target_compile_definitions(${target} INTERFACE ${ARGN})
endfunction()
vorel_web_header_library(glm::glm)
vorel_web_header_library(nlohmann_json::nlohmann_json)
vorel_web_header_library(CLI11::CLI11)
vorel_web_header_library(fmt::fmt-header-only FMT_HEADER_ONLY=1)
set(VOREL_STB_INCLUDE_DIR "${VOREL_WEB_HEADERS}" CACHE PATH "stb's headers" FORCE)

# <coroutine> and the like, which the old libc++ of Debian's emscripten lacks.
include_directories(SYSTEM "${CMAKE_CURRENT_LIST_DIR}/include")

# Exceptions as WebAssembly's own: emscripten's default aborts on a throw, and
# its JavaScript emulation costs every call that may throw.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
