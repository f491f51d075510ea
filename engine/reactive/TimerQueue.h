#pragma once
// The state behind a Scheduler: one-shot timers in a heap by due time, per-frame
// streams in creation order, and a slot table that TimerHandles address by index
// and generation (so a handle of a fired timer never answers for the next timer
// to reuse its slot). Game code uses Scheduler; this class is its machinery.
//
// A callback is always moved out of its slot before it runs and a stream's is put
// back afterwards, so callbacks may create, cancel or clear anything, themselves
// included, without the running function being moved or destroyed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/frame/Clock.h"
#include "engine/reactive/TimerHandle.h"

namespace Engine {

class TimerQueue : public std::enable_shared_from_this<TimerQueue> {
public:
    /// `now`: the game time (seconds) that timers made before the first Tick count from.
    explicit TimerQueue(double now) : _now(now) {}

    /// A one-shot timer due `seconds` after the last Tick or BeginFrame (negative or NaN: at the next Tick).
    TimerHandle After(double seconds, std::function<void()> fn, Handle<Object> owner);
    /// A callback run on every Tick from the next one on.
    TimerHandle EveryFrame(std::function<void()> fn, Handle<Object> owner);
    /// Runs what is due at `now`: timers in due order (ties by creation), then streams in creation order.
    void Tick(double now);
    /// Moves the time that new timers count from up to `now` without running anything
    /// (never back, and not during a Tick).
    void BeginFrame(double now);
    /// Drops every timer and stream; from a callback, nothing more runs in that Tick.
    void Clear();
    /// Timers and streams still to run (fired, cancelled and owner-gone ones excluded).
    size_t PendingCount() const;
    /// The time of the last Tick, or of construction before the first.
    double Now() const { return _now; }

    /// Whether the slot still holds the timer of that generation, pending.
    bool IsPending(uint32_t slot, uint32_t generation) const;
    /// Frees the slot if it still holds the timer of that generation.
    void Cancel(uint32_t slot, uint32_t generation);

private:
    struct Slot {
        std::function<void()> Fn;  ///< empty while a stream's callback runs
        Handle<Object> Owner;
        uint32_t Generation = 1;
        bool Guarded = false;  ///< an owner was given: the callback runs only while it lives
        bool Busy = false;     ///< holds a pending timer or stream
    };

    struct DueEntry {
        double Due = 0;         ///< game time, seconds
        uint64_t Sequence = 0;  ///< creation order, breaks ties of Due
        uint32_t Slot = 0;
        uint32_t Generation = 0;
    };

    struct StreamEntry {
        uint32_t Slot = 0;
        uint32_t Generation = 0;
    };

    uint32_t Occupy(std::function<void()> fn, Handle<Object> owner);
    bool IsCurrent(uint32_t slot, uint32_t generation) const;
    bool OwnerAlive(const Slot& slot) const;
    std::function<void()> Free(uint32_t index);
    void RunTimers(double limit);
    void RunStreams(size_t count);
    void PushDue(const DueEntry& entry);
    DueEntry PopDue();
    void EndTick();

    std::vector<Slot> _slots;
    std::vector<uint32_t> _freeSlots;
    std::vector<DueEntry> _heap;      ///< min-heap by (Due, Sequence)
    std::vector<DueEntry> _incoming;  ///< timers made during a Tick; they join the heap after it
    std::vector<StreamEntry> _streams;
    double _now = 0;  ///< seconds of game time
    uint64_t _nextSequence = 0;
    bool _ticking = false;
};

}  // namespace Engine
