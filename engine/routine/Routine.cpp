/*
 * Moves control between a routine, its sub-routines and the runner. A wait parks the innermost
 * coroutine with the task; a sub-routine is entered directly and, at its end, resumes its parent
 * directly.
 */
#include "engine/routine/Routine.h"

#include "engine/core/Component.h"
#include "engine/frame/World.h"
#include "engine/routine/RoutineRunner.h"

namespace Engine {

void Routine::WaitAwaiter::await_suspend(std::coroutine_handle<> waiting) const {
    Task->Runner->Park(*Task, Kind, Seconds, waiting);
}

std::coroutine_handle<> Routine::SubRoutineAwaiter::await_suspend(CoHandle parent) noexcept {
    promise_type& child = Child.promise();
    // Sharing the parent's task makes the child's waits park the whole routine.
    child.Task = parent.promise().Task;
    child.Continuation = parent;
    return Child;
}

void Routine::SubRoutineAwaiter::await_resume() {
    if (Child && Child.promise().Error) std::rethrow_exception(Child.promise().Error);
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(CoHandle self) noexcept {
    if (std::coroutine_handle<> parent = self.promise().Continuation) return parent;
    // A top routine has no parent, so the runner's resume call returns and finds the root done.
    return std::noop_coroutine();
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
