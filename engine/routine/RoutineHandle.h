#pragma once
// The receipt of Component::StartRoutine. Cheap to copy; copies name the same
// routine. It holds a weak link, so it is harmless once the routine ended or the
// world that ran it is gone.

#include <memory>
#include <utility>

namespace Engine {

struct RoutineTask;

class RoutineHandle {
public:
    /// An empty handle: Stop does nothing, IsRunning is false.
    RoutineHandle() = default;
    /// A handle watching `task`.
    explicit RoutineHandle(std::weak_ptr<RoutineTask> task) : _task(std::move(task)) {}

    /// Ends the routine without running another step; idempotent, and safe from
    /// inside the routine itself (it then ends when its current step suspends).
    void Stop();
    /// True until the routine ended, was stopped or lost its component.
    bool IsRunning() const;

private:
    std::weak_ptr<RoutineTask> _task;
};

}  // namespace Engine
