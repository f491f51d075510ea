#include "engine/reactive/TimerQueue.h"

#include <algorithm>
#include <utility>

namespace Engine {
namespace {

// std heap functions build a max-heap; this order puts the earliest due, then the
// earliest made, on top.
template <class Entry>
bool LaterThan(const Entry& a, const Entry& b) {
    if (a.Due != b.Due) return a.Due > b.Due;
    return a.Sequence > b.Sequence;
}

}  // namespace

TimerHandle TimerQueue::After(double seconds, std::function<void()> fn, Handle<Object> owner) {
    if (!fn) return {};
    // `!(x > 0)` also catches NaN, which would otherwise never come due.
    if (!(seconds > 0)) seconds = 0;
    const uint32_t slot = Occupy(std::move(fn), owner);
    const DueEntry entry{_now + seconds, _nextSequence++, slot, _slots[slot].Generation};
    if (_ticking)
        _incoming.push_back(entry);
    else
        PushDue(entry);
    return TimerHandle(weak_from_this(), slot, entry.Generation);
}

TimerHandle TimerQueue::EveryFrame(std::function<void()> fn, Handle<Object> owner) {
    if (!fn) return {};
    const uint32_t slot = Occupy(std::move(fn), owner);
    const uint32_t generation = _slots[slot].Generation;
    // Streams run up to the count taken when a Tick began, so one added now waits.
    _streams.push_back({slot, generation});
    return TimerHandle(weak_from_this(), slot, generation);
}

void TimerQueue::Tick(double now) {
    if (_ticking) return;
    _ticking = true;
    _now = now;
    // Taken before anything runs: streams made by this Tick's callbacks wait for the next.
    const size_t streamCount = _streams.size();
    RunTimers(now + c_dueTolerance);
    RunStreams(streamCount);
    EndTick();
}

void TimerQueue::BeginFrame(double now) {
    if (!_ticking && now > _now) _now = now;
}

void TimerQueue::Clear() {
    // Callbacks are destroyed only after the tables are consistent again, in case
    // a capture's destructor comes back to this queue.
    std::vector<std::function<void()>> dropped;
    for (uint32_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].Busy) dropped.push_back(Free(i));
    _heap.clear();
    _incoming.clear();
    // A running Tick walks the streams by index; it skips the freed ones and tidies up after.
    if (!_ticking) _streams.clear();
}

size_t TimerQueue::PendingCount() const {
    return static_cast<size_t>(std::count_if(_slots.begin(), _slots.end(), [this](const Slot& s) {
        return s.Busy && OwnerAlive(s);
    }));
}

bool TimerQueue::IsPending(uint32_t slot, uint32_t generation) const {
    return IsCurrent(slot, generation) && OwnerAlive(_slots[slot]);
}

void TimerQueue::Cancel(uint32_t slot, uint32_t generation) {
    if (!IsCurrent(slot, generation)) return;
    // Held until return, so the callback's destructor runs with the slot already free.
    std::function<void()> dropped = Free(slot);
}

uint32_t TimerQueue::Occupy(std::function<void()> fn, Handle<Object> owner) {
    uint32_t index;
    if (!_freeSlots.empty()) {
        index = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Slot& slot = _slots[index];
    slot.Fn = std::move(fn);
    slot.Owner = owner;
    slot.Guarded = !owner.IsEmpty();
    slot.Busy = true;
    return index;
}

bool TimerQueue::IsCurrent(uint32_t slot, uint32_t generation) const {
    return generation != 0 && slot < _slots.size() && _slots[slot].Busy &&
           _slots[slot].Generation == generation;
}

bool TimerQueue::OwnerAlive(const Slot& slot) const {
    return !slot.Guarded || slot.Owner.TryGet() != nullptr;
}

std::function<void()> TimerQueue::Free(uint32_t index) {
    Slot& slot = _slots[index];
    std::function<void()> fn = std::move(slot.Fn);
    slot.Fn = nullptr;
    slot.Owner.Reset();
    slot.Guarded = false;
    slot.Busy = false;
    // Skip 0 on wrap-around: it is the generation of an empty handle.
    if (++slot.Generation == 0) slot.Generation = 1;
    _freeSlots.push_back(index);
    return fn;
}

void TimerQueue::RunTimers(double limit) {
    while (!_heap.empty() && _heap.front().Due <= limit) {
        const DueEntry entry = PopDue();
        if (!IsCurrent(entry.Slot, entry.Generation)) continue;  // cancelled or cleared
        const bool ownerAlive = OwnerAlive(_slots[entry.Slot]);
        // Freed before it runs: a one-shot timer is no longer pending inside its own callback.
        std::function<void()> fn = Free(entry.Slot);
        if (ownerAlive) fn();
    }
}

void TimerQueue::RunStreams(size_t count) {
    for (size_t i = 0; i < count && i < _streams.size(); ++i) {
        const StreamEntry stream = _streams[i];
        if (!IsCurrent(stream.Slot, stream.Generation)) continue;
        if (!OwnerAlive(_slots[stream.Slot])) {
            std::function<void()> dropped = Free(stream.Slot);
            continue;
        }
        // Run from a local: the callback may grow _slots or cancel itself.
        std::function<void()> fn = std::move(_slots[stream.Slot].Fn);
        fn();
        if (IsCurrent(stream.Slot, stream.Generation)) _slots[stream.Slot].Fn = std::move(fn);
    }
}

void TimerQueue::PushDue(const DueEntry& entry) {
    _heap.push_back(entry);
    std::push_heap(_heap.begin(), _heap.end(), LaterThan<DueEntry>);
}

TimerQueue::DueEntry TimerQueue::PopDue() {
    std::pop_heap(_heap.begin(), _heap.end(), LaterThan<DueEntry>);
    const DueEntry entry = _heap.back();
    _heap.pop_back();
    return entry;
}

void TimerQueue::EndTick() {
    std::erase_if(_streams, [this](const StreamEntry& s) { return !IsCurrent(s.Slot, s.Generation); });
    for (const DueEntry& entry : _incoming) PushDue(entry);
    _incoming.clear();
    _ticking = false;
}

}  // namespace Engine
