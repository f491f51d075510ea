#pragma once
// Routines: procedures of a component spread over frames, written as coroutines
// that return Engine::Routine and started with Component::StartRoutine:
//
//     Engine::Routine CoFill(float seconds) {
//         while (...) { ...; co_await Engine::NextFrame{}; }
//         co_await Engine::WaitForSeconds{seconds};
//     }
//
// Frame semantics. World::Step runs the per-frame steps, then the AfterUpdate
// phase, timers, tweens, late steps, render, the EndOfFrame phase, and last
// removes what Destroy() queued.
//  - The first step runs inside StartRoutine, up to the first co_await; a routine
//    that never awaits has ended when StartRoutine returns.
//  - co_await WaitForEndOfFrame{}: resumes in the EndOfFrame phase of the frame it
//    was awaited in; awaited during the EndOfFrame phase, in the next frame's.
//  - co_await NextFrame{}: resumes in the AfterUpdate phase of the next frame,
//    after that frame's per-frame steps, wherever in this frame it was awaited.
//  - co_await WaitForSeconds{s}: resumes in the AfterUpdate phase of the first
//    later frame whose scaled time (Clock::Time) has reached the time of the await
//    plus s, with a tolerance of 1e-6 s. A time scale of 0 holds it; zero or
//    negative seconds wait for the next frame.
//  - co_await CoOther(...): runs that routine as a sub-routine: its first step at
//    once, its waits as this routine's waits; this one goes on when it ends, and an
//    exception it throws comes out of the co_await.
//  - A routine resumes at most once per phase, so awaiting the same kind of wait
//    from the phase that resumed it always waits for the next frame.
//  - A routine ends after its last step, when stopped (RoutineHandle::Stop,
//    Component::StopAllRoutines) or when its component is destroyed; it never runs
//    another step. Its coroutine frame, sub-routines included, is freed at once when
//    stopped between steps, as soon as the running step suspends when that step
//    stopped or destroyed it, and otherwise at the runner's next phase.
//    Destroy() removes a component only after the EndOfFrame phase, so its
//    routines still get the end-of-frame step of that frame.
//  - An exception escaping a routine is logged as an error and ends that routine;
//    the other routines and the frame go on.
//
// No await hands over to another coroutine directly (an await_suspend that returns
// a handle): that needs tail calls, which WebAssembly in older phone browsers
// lacks. A sub-routine's start and end instead name the next frame to resume in
// the routine's task, and the runner resumes it, frame after frame, within the
// same step.

#include <coroutine>
#include <exception>
#include <utility>

namespace Engine {

struct RoutineTask;

/// Resumes the routine at the end of the frame (after render).
struct WaitForEndOfFrame {};
/// Resumes the routine in the next frame, after its per-frame steps.
struct NextFrame {};
/// Resumes the routine once this much scaled game time has passed.
struct WaitForSeconds {
    float Seconds = 0;  ///< seconds of scaled game time
};

/// What a suspended routine waits for.
enum class WaitKind { None, EndOfFrame, NextFrame, Seconds };

/// The return type of a routine coroutine. Owns the coroutine frame until it is
/// started (the runner takes it) or awaited as a sub-routine.
class Routine {
public:
    struct promise_type;
    using CoHandle = std::coroutine_handle<promise_type>;

    /// Records a wait of the routine and suspends it until the runner resumes it.
    struct WaitAwaiter {
        RoutineTask* Task;
        WaitKind Kind;
        float Seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) const;
        void await_resume() const noexcept {}
    };

    /// Runs a routine inside the awaiting one; its first step starts at once.
    struct SubRoutineAwaiter {
        CoHandle Child;
        explicit SubRoutineAwaiter(CoHandle child) : Child(child) {}
        SubRoutineAwaiter(const SubRoutineAwaiter&) = delete;
        SubRoutineAwaiter& operator=(const SubRoutineAwaiter&) = delete;
        /// Frees the sub-routine's frame, whether it ended or its parent is being freed.
        ~SubRoutineAwaiter() {
            if (Child) Child.destroy();
        }
        bool await_ready() const noexcept { return !Child || Child.done(); }
        /// Hands the sub-routine to the runner as the next frame to resume.
        void await_suspend(CoHandle parent) noexcept;
        /// Passes on an exception that ended the sub-routine.
        void await_resume();
    };

    /// Hands control back to the awaiting routine, or to the runner for a top routine.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        /// Hands the awaiting routine, if any, to the runner as the next frame to resume.
        void await_suspend(CoHandle self) noexcept;
        void await_resume() const noexcept {}
    };

    /// The coroutine protocol of a routine: suspends at once, resumes only through its runner.
    struct promise_type {
        RoutineTask* Task = nullptr;              ///< the runner's record; set when started
        std::coroutine_handle<> Continuation;     ///< the awaiting routine of a sub-routine
        std::exception_ptr Error;                 ///< what ended it, if it threw

        Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
        /// Suspends at once: the runner runs the first step once it owns the frame.
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { Error = std::current_exception(); }

        WaitAwaiter await_transform(WaitForEndOfFrame) { return {Task, WaitKind::EndOfFrame, 0}; }
        WaitAwaiter await_transform(NextFrame) { return {Task, WaitKind::NextFrame, 0}; }
        WaitAwaiter await_transform(WaitForSeconds wait) { return {Task, WaitKind::Seconds, wait.Seconds}; }
        SubRoutineAwaiter await_transform(Routine&& child) { return SubRoutineAwaiter(child.Release()); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _frame(std::exchange(other._frame, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _frame = std::exchange(other._frame, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    /// Frees a frame nobody started.
    ~Routine() { Reset(); }

    /// True while this object still owns a coroutine frame.
    explicit operator bool() const { return static_cast<bool>(_frame); }
    /// Gives up ownership of the frame (the runner or an awaiting routine takes it).
    CoHandle Release() { return std::exchange(_frame, {}); }

private:
    explicit Routine(CoHandle frame) : _frame(frame) {}
    void Reset() {
        if (_frame) std::exchange(_frame, {}).destroy();
    }

    CoHandle _frame;
};

}  // namespace Engine
