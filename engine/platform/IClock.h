#pragma once
// Real time for a loop that paces itself: the window's frame loop reads it to know
// how many fixed steps are due. Tests give a clock they advance by hand.

namespace Engine::Platform {

class IClock {
public:
    virtual ~IClock() = default;
    /// Seconds since some fixed moment; never decreases.
    virtual double Seconds() = 0;
};

}  // namespace Engine::Platform
