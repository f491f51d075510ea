#pragma once
// The system's monotonic clock (std::chrono::steady_clock): the same on the desktop
// and in the browser.

#include <chrono>

#include "engine/platform/IClock.h"

namespace Engine::Platform {

class SteadyClock final : public IClock {
public:
    /// Seconds since this clock was made.
    double Seconds() override;

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

}  // namespace Engine::Platform
