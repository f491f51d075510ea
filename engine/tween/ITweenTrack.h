#pragma once
// The value side of a tween: what it reads when it starts and writes each frame.
// Tween owns the timing (delay, loops, easing) and hands tracks a point.

namespace Engine {

/// Where a tween stands within its loops.
struct TweenPoint {
    int Cycle = 0;     ///< loops completed that an incremental tween builds on (0 otherwise)
    float Linear = 0;  ///< progress through this loop in time, 0..1 (a yoyo's way back runs 1 to 0)
    float Eased = 0;   ///< Linear through the tween's ease; exactly 0 and 1 at the ends
};

class ITweenTrack {
public:
    virtual ~ITweenTrack() = default;
    /// Reads the start value; with `relative`, the end value given is an offset from it.
    virtual void Begin(bool relative) = 0;
    /// Writes the value at `point`; Linear 1 and Eased 1 of the first cycle write the
    /// exact end value, Linear 0 and Eased 0 the exact start value.
    virtual void Write(const TweenPoint& point) = 0;
};

}  // namespace Engine
