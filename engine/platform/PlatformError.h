#pragma once
// A platform facility that is missing or refused: no display, no GL ES 3 context,
// a window the system would not make. The message says what and where.

#include <stdexcept>

namespace Engine::Platform {

class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Engine::Platform
