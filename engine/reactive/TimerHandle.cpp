/*
 * Reaches the queue through a weak link, locked for each call; the queue then checks slot and
 * generation.
 */
#include "engine/reactive/TimerHandle.h"

#include "engine/reactive/TimerQueue.h"

namespace Engine {

void TimerHandle::Cancel() {
    if (auto queue = _queue.lock()) queue->Cancel(_slot, _generation);
    _queue.reset();
}

bool TimerHandle::IsPending() const {
    auto queue = _queue.lock();
    return queue && queue->IsPending(_slot, _generation);
}

}  // namespace Engine
