#pragma once
// Frame time as gameplay sees it. Scaled time follows TimeScale (0 pauses play);
// unscaled time follows the wall clock of the frame loop (or the fixed step of a
// headless run).

namespace Engine {

/// Scaled time is a sum of float frame times, so a wait of exactly N frames may land
/// a hair short of its due time: a timer or a routine's wait this close to due counts
/// as due (seconds).
inline constexpr double c_dueTolerance = 1e-6;

struct Clock {
    float DeltaTime = 0;          ///< seconds of game time this frame (scaled)
    float UnscaledDeltaTime = 0;  ///< seconds this frame, ignoring TimeScale
    float TimeScale = 1;          ///< 1 is normal speed
    double Time = 0;              ///< seconds of game time since start (scaled)
    double UnscaledTime = 0;      ///< seconds since start
    long FrameCount = 0;          ///< frames begun so far; 1 during the first frame
    float FixedDeltaTime = 1.0f / 60.0f;  ///< seconds of game time per fixed step

    void BeginFrame(float unscaledDelta) {
        ++FrameCount;
        UnscaledDeltaTime = unscaledDelta;
        DeltaTime = unscaledDelta * TimeScale;
        UnscaledTime += unscaledDelta;
        Time += DeltaTime;
    }
};

}  // namespace Engine
