#pragma once

namespace Vorel::Control {

/// How the level starts, stops and reads the runner, whichever controller it has.
class IController {
public:
    virtual ~IController() = default;
    /// Starts (true) or stops (false) the runner and its touch input.
    virtual void SetActive(bool active) = 0;
    /// The share of the track covered: 0 at the start, 1 at the end.
    virtual float GetProgress() = 0;
};

}  // namespace Vorel::Control
