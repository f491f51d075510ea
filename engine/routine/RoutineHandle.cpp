/*
 * Locks the weak link on each call, so an expired or finished task makes Stop do nothing and
 * IsRunning return false.
 */
#include "engine/routine/RoutineHandle.h"

#include "engine/routine/RoutineRunner.h"
#include "engine/routine/RoutineTask.h"

namespace Engine {

void RoutineHandle::Stop() {
    std::shared_ptr<RoutineTask> task = _task.lock();
    if (task && !task->Finished) task->Runner->Stop(*task);
}

bool RoutineHandle::IsRunning() const {
    std::shared_ptr<RoutineTask> task = _task.lock();
    return task && !task->Finished && !task->StopRequested && task->Owner;
}

}  // namespace Engine
