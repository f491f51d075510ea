#include "engine/routine/RoutineRunner.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/frame/Clock.h"
#include "engine/log/Log.h"

namespace Engine {
namespace {
std::string ExceptionText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}
}  // namespace

RoutineRunner::RoutineRunner(World& world) : _world(world) {
    world.AddHook(World::Phase::AfterUpdate, [this] { RunAfterUpdate(); });
    world.AddHook(World::Phase::EndOfFrame, [this] { RunEndOfFrame(); });
}

RoutineRunner::~RoutineRunner() {
    // Frame destructors run user code; starting new routines from there is refused.
    _closing = true;
    for (size_t i = 0; i < _tasks.size(); ++i) Free(*_tasks[i]);
}

RoutineHandle RoutineRunner::Start(Component& owner, Routine routine) {
    if (!routine || _closing) return {};
    auto task = std::make_shared<RoutineTask>();
    task->Runner = this;
    task->Owner = Handle<Component>(&owner);
    task->Root = routine.Release();
    task->Root.promise().Task = task.get();
    _tasks.push_back(task);
    Resume(task);
    return RoutineHandle(task);
}

void RoutineRunner::Stop(RoutineTask& task) {
    if (task.Finished) return;
    task.StopRequested = true;
    // A step on the call stack (this routine stopping itself, or one further up
    // that started the caller) is freed by Resume once it suspends.
    if (!task.Executing) Free(task);
}

void RoutineRunner::StopAll(const Component& owner) {
    const ObjectId id = owner.Id();
    for (size_t i = 0; i < _tasks.size(); ++i) {
        std::shared_ptr<RoutineTask> task = _tasks[i];  // freeing may start routines and grow the list
        if (task->Owner.Id() == id) Stop(*task);
    }
}

void RoutineRunner::Park(RoutineTask& task, WaitKind kind, float seconds, std::coroutine_handle<> leaf) {
    const Clock& clock = _world.GetClock();
    task.Wait = kind;
    task.Leaf = leaf;
    task.WaitFrame = clock.FrameCount;
    task.WaitEndPass = _endPasses;
    // Negative and NaN waits behave as zero: the next frame, never "never".
    task.ResumeAt = clock.Time + (seconds > 0 ? static_cast<double>(seconds) : 0.0);
}

size_t RoutineRunner::RunningCount() const {
    return static_cast<size_t>(std::count_if(_tasks.begin(), _tasks.end(), [](const auto& task) {
        return !task->Finished && !task->StopRequested && task->Owner;
    }));
}

bool RoutineRunner::DueAfterUpdate(const RoutineTask& task) const {
    const Clock& clock = _world.GetClock();
    if (task.WaitFrame >= clock.FrameCount) return false;
    if (task.Wait == WaitKind::NextFrame) return true;
    return task.Wait == WaitKind::Seconds && clock.Time + c_dueTolerance >= task.ResumeAt;
}

void RoutineRunner::RunAfterUpdate() {
    ++_passDepth;
    // Routines started during the pass join the walk: their owners are checked, but
    // their waits began this frame, so none of them is due yet.
    for (size_t i = 0; i < _tasks.size(); ++i) {
        std::shared_ptr<RoutineTask> task = _tasks[i];
        if (task->Finished || task->Executing) continue;
        if (!task->Owner)
            Free(*task);
        else if (DueAfterUpdate(*task))
            Resume(task);
    }
    --_passDepth;
    Compact();
}

void RoutineRunner::RunEndOfFrame() {
    ++_passDepth;
    const uint64_t pass = ++_endPasses;
    for (size_t i = 0; i < _tasks.size(); ++i) {
        std::shared_ptr<RoutineTask> task = _tasks[i];
        if (task->Finished || task->Executing) continue;
        if (!task->Owner)
            Free(*task);
        else if (task->Wait == WaitKind::EndOfFrame && task->WaitEndPass < pass)
            Resume(task);
    }
    --_passDepth;
    Compact();
}

void RoutineRunner::Resume(const std::shared_ptr<RoutineTask>& taskRef) {
    std::shared_ptr<RoutineTask> keep = taskRef;  // the caller's reference may live in the list
    RoutineTask& task = *keep;
    if (task.Finished || task.Executing) return;
    std::coroutine_handle<> next = task.Leaf ? task.Leaf : std::coroutine_handle<>(task.Root);
    task.Leaf = {};
    task.Wait = WaitKind::None;
    task.Executing = true;
    while (next) {
        next.resume();
        next = std::exchange(task.Next, {});
    }
    task.Executing = false;
    if (task.Root.done()) {
        ReportError(task);
        Free(task);
    } else if (task.StopRequested || !task.Owner) {
        Free(task);
    }
}

void RoutineRunner::Free(RoutineTask& task) {
    if (task.Finished) return;
    task.Finished = true;
    task.Wait = WaitKind::None;
    task.Leaf = {};
    task.Next = {};
    // Mark first: the frame's destructors may stop or start routines.
    if (Routine::CoHandle root = std::exchange(task.Root, {})) root.destroy();
}

void RoutineRunner::ReportError(const RoutineTask& task) {
    const std::exception_ptr& error = task.Root.promise().Error;
    if (!error) return;
    const Component* owner = task.Owner.TryGet();
    std::string where = owner ? "'" + owner->Owner().Path() + "'" : "a destroyed component";
    Log::Error("routine of " + where + " ended by an exception: " + ExceptionText(error));
}

void RoutineRunner::Compact() {
    if (_passDepth > 0) return;
    std::erase_if(_tasks, [](const auto& task) { return task->Finished; });
}

}  // namespace Engine
