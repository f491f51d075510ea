#pragma once
// The runner's record of one started routine. Routine frames point at it while
// they run, so it lives (in a shared_ptr of the runner) at least as long as the
// frame; RoutineHandle watches it through a weak_ptr.

#include <coroutine>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"

namespace Engine {

class RoutineRunner;

struct RoutineTask {
    RoutineRunner* Runner = nullptr;
    Handle<Component> Owner;              ///< the routine ends once this reads null
    Routine::CoHandle Root;               ///< the started routine; null once its frame is freed
    std::coroutine_handle<> Leaf;         ///< the innermost sub-routine, where the wait was awaited
    std::coroutine_handle<> Next;         ///< resumed at once by the runner: a sub-routine starting, or the parent of one that ended
    WaitKind Wait = WaitKind::None;
    double ResumeAt = 0;                  ///< scaled game time (s) a WaitForSeconds is due
    long WaitFrame = 0;                   ///< frame count when the wait began
    uint64_t WaitEndPass = 0;             ///< end-of-frame passes begun when the wait began
    bool Executing = false;               ///< a step of it is on the call stack
    bool StopRequested = false;
    bool Finished = false;                ///< ended; the frame is freed or about to be
};

}  // namespace Engine
