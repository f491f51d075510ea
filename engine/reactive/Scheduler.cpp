/*
 * Passes timer and stream calls on to a shared TimerQueue, which does the work and to which the
 * returned handles link only weakly.
 */
#include "engine/reactive/Scheduler.h"

#include <utility>

namespace Engine {

Scheduler::Scheduler(double now) : _queue(std::make_shared<TimerQueue>(now)) {}

// A Tick in progress holds its own reference to the queue, so releasing ours would not stop it;
// emptying the queue does.
Scheduler::~Scheduler() { _queue->Clear(); }

TimerHandle Scheduler::After(double seconds, std::function<void()> fn, Handle<Object> owner) {
    return _queue->After(seconds, std::move(fn), owner);
}

TimerHandle Scheduler::EveryFrame(std::function<void()> fn, Handle<Object> owner) {
    return _queue->EveryFrame(std::move(fn), owner);
}

void Scheduler::Tick(double now) {
    // The local copy keeps the queue alive should a callback destroy this scheduler.
    const std::shared_ptr<TimerQueue> queue = _queue;
    queue->Tick(now);
}

void Scheduler::BeginFrame(double now) { _queue->BeginFrame(now); }

void Scheduler::Clear() { _queue->Clear(); }

size_t Scheduler::PendingCount() const { return _queue->PendingCount(); }

double Scheduler::Now() const { return _queue->Now(); }

}  // namespace Engine
