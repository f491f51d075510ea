#pragma once
// The receipt of Scheduler::After and Scheduler::EveryFrame. Cheap to copy; a
// copy names the same timer. Dropping it leaves the timer running. It holds a
// weak link to the scheduler, so it is harmless once the scheduler is gone.

#include <cstdint>
#include <memory>
#include <utility>

namespace Engine {

class TimerQueue;

class TimerHandle {
public:
    /// An empty handle: Cancel does nothing, IsPending is false.
    TimerHandle() = default;
    /// A handle to the timer in `slot` of `queue`, as long as that slot keeps `generation`.
    TimerHandle(std::weak_ptr<TimerQueue> queue, uint32_t slot, uint32_t generation)
        : _queue(std::move(queue)), _slot(slot), _generation(generation) {}

    /// Stops the timer or stream; idempotent, and safe after it fired, after the
    /// scheduler is gone and from inside any callback (its own included).
    void Cancel();
    /// True while the callback is still to run: not fired (one-shot), not cancelled
    /// or cleared, and its owner (if it was given one) alive.
    bool IsPending() const;

private:
    std::weak_ptr<TimerQueue> _queue;
    uint32_t _slot = 0;
    uint32_t _generation = 0;  ///< 0 never names a timer
};

}  // namespace Engine
