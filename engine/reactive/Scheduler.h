#pragma once
// One-shot timers and per-frame streams, driven by the frame loop with the scaled
// game time. Within one Tick:
//  - every timer whose due time `now` has reached (within c_dueTolerance)
//    fires, in due order, ties in creation order; then every per-frame stream runs,
//    in creation order;
//  - a timer or stream created during the Tick waits for the next one, even if it
//    is already due;
//  - a callback whose owner is gone is dropped without running; one made without
//    an owner always runs.
// Times count from the frame's time: `After(2, ...)` made after `Tick(10)` is due at
// 12, whether it is made between frames or from a callback of that Tick; made after
// `BeginFrame(11)` (in the next frame's physics or per-frame steps), it is due at 13.

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/reactive/TimerHandle.h"
#include "engine/reactive/TimerQueue.h"

namespace Engine {

class Scheduler {
public:
    /// `now`: the game time (seconds) that timers made before the first Tick count from.
    explicit Scheduler(double now = 0);
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    /// Drops every timer and stream; if a callback destroys it mid-Tick, nothing more of that Tick runs.
    ~Scheduler();

    /// Runs `fn` once, `seconds` of game time after the frame's time (the last Tick or
    /// BeginFrame); an empty fn gives an empty handle.
    TimerHandle After(double seconds, std::function<void()> fn, Handle<Object> owner = {});
    /// Runs `fn` on every Tick from the next one until cancelled; an empty fn gives an empty handle.
    TimerHandle EveryFrame(std::function<void()> fn, Handle<Object> owner = {});
    /// Advances to `now` (scaled game time, seconds) and runs what is due; a Tick from a callback is ignored.
    void Tick(double now);
    /// A frame's time has begun: timers made from now on (in physics callbacks, per-frame
    /// steps) count from `now`, as those made after the frame will. Runs nothing.
    void BeginFrame(double now);
    /// Drops every timer and stream; from a callback, nothing more runs in that Tick.
    void Clear();
    /// Timers and streams still to run (fired, cancelled and owner-gone ones excluded).
    size_t PendingCount() const;
    /// The time of the last Tick, or of construction before the first (seconds).
    double Now() const;

private:
    std::shared_ptr<TimerQueue> _queue;
};

}  // namespace Engine
