/*
 * Passes control between coroutine frames by leaving the next one in the task's Next, which the
 * runner's Resume loop picks up; a wait parks the task instead, which ends that loop. The
 * Component calls forward to the current world's runner.
 */
#include "engine/routine/Routine.h"

#include "engine/core/Component.h"
#include "engine/frame/World.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/routine/RoutineTask.h"

namespace Engine {

void Routine::WaitAwaiter::await_suspend(std::coroutine_handle<> waiting) const {
    Task->Runner->Park(*Task, Kind, Seconds, waiting);
}

void Routine::SubRoutineAwaiter::await_suspend(CoHandle parent) noexcept {
    promise_type& child = Child.promise();
    // Must be set before the child runs, because its own awaits read Task from its promise.
    child.Task = parent.promise().Task;
    child.Continuation = parent;
    child.Task->Next = Child;
}

void Routine::SubRoutineAwaiter::await_resume() {
    if (Child && Child.promise().Error) std::rethrow_exception(Child.promise().Error);
}

void Routine::FinalAwaiter::await_suspend(CoHandle self) noexcept {
    // A top routine has no Continuation, so Next stays empty and the runner's loop ends.
    if (std::coroutine_handle<> parent = self.promise().Continuation) self.promise().Task->Next = parent;
}

// The component's side of routines lives here, next to the runner it forwards to.

RoutineHandle Component::StartRoutine(Routine routine) {
    return World::Current().Get<RoutineRunner>().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    if (!World::HasCurrent()) return;
    World::Current().Get<RoutineRunner>().StopAll(*this);
}

}  // namespace Engine
