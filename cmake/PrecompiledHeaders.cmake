# Nearly every file of the game reads the JSON library and glm through the engine's
# core headers, and every test file reads GoogleTest: parsed once per target instead
# of once per file, they no longer take half of a build's time.
option(VOREL_PCH "Precompile the third-party headers every file reads" ON)

set(VOREL_PCH_HEADERS
    <algorithm> <cmath> <cstdint> <filesystem> <functional> <map> <memory> <optional>
    <string> <string_view> <unordered_map> <utility> <vector>
    <glm/glm.hpp> <glm/gtc/matrix_transform.hpp> <glm/gtc/quaternion.hpp>
    <nlohmann/json.hpp>)

# Gives each of `targets` (those that exist) the precompiled headers; test
# programs also get GoogleTest's.
function(vorel_precompile_headers)
  if(NOT VOREL_PCH)
    return()
  endif()
  foreach(target ${ARGN})
    if(NOT TARGET ${target})
      continue()
    endif()
    target_precompile_headers(${target} PRIVATE ${VOREL_PCH_HEADERS})
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links MATCHES "GTest::")
      target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
    endif()
  endforeach()
endfunction()
