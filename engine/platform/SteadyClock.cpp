/*
 * Measures time as the distance from the moment the clock was made.
 */
#include "engine/platform/SteadyClock.h"

namespace Engine::Platform {

double SteadyClock::Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

}  // namespace Engine::Platform
