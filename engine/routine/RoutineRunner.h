#pragma once
// The system of a world that owns every started routine and resumes them in the
// AfterUpdate and EndOfFrame phases; see Routine.h for the frame semantics.

#include <coroutine>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/frame/World.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/routine/RoutineTask.h"

namespace Engine {

class RoutineRunner final : public ISystem {
public:
    /// Hooks the runner into `world`'s AfterUpdate and EndOfFrame phases.
    explicit RoutineRunner(World& world);
    /// Frees every routine frame still held.
    ~RoutineRunner() override;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    /// Takes `routine` for `owner` and runs its first step now; an empty routine
    /// gives an empty handle.
    RoutineHandle Start(Component& owner, Routine routine);
    /// Ends `task` without another step (deferred to its suspension while it runs).
    void Stop(RoutineTask& task);
    /// Stops every routine of `owner`.
    void StopAll(const Component& owner);
    /// Records the wait a routine of `task` suspends on; `leaf` is the frame to resume.
    void Park(RoutineTask& task, WaitKind kind, float seconds, std::coroutine_handle<> leaf);
    /// Routines started and not yet ended (stopped and owner-gone ones excluded).
    size_t RunningCount() const;

private:
    void RunAfterUpdate();
    void RunEndOfFrame();
    bool DueAfterUpdate(const RoutineTask& task) const;
    void Resume(const std::shared_ptr<RoutineTask>& task);
    void Free(RoutineTask& task);
    void ReportError(const RoutineTask& task);
    void Compact();

    World& _world;
    std::vector<std::shared_ptr<RoutineTask>> _tasks;  // grows while a phase runs; compacted after
    uint64_t _endPasses = 0;
    int _passDepth = 0;
    bool _closing = false;
};

}  // namespace Engine
