#include "Flow/UnlockableManager.h"

#include <string>

#include "Flow/UnlockEvents.h"
#include "Utility/MessageBus.h"
#include "engine/log/Log.h"

namespace Vorel::Flow {

namespace {
void PublishNothing() { Utility::MessageBus::PublishPersistent(ShowUnlockProgressEvent{}); }
}  // namespace

void UnlockableManager::Unlock(int32_t levelNo) {
    // Only won levels come here, and the first is level 1; anything lower would
    // land on the first item with a negative start.
    if (levelNo < 1) {
        PublishNothing();
        return;
    }
    const int32_t index = (levelNo - 1) / c_unlockThreshold;
    if (static_cast<size_t>(index) >= Unlockables.size()) {
        PublishNothing();
        return;
    }
    Models::Unlockable* item = Unlockables[static_cast<size_t>(index)].TryGet();
    if (!item) {
        Engine::Log::Error("The unlockable at position " + std::to_string(index) + " is empty!");
        PublishNothing();
        return;
    }
    CurrentUnlockable = item;
    const int32_t step = levelNo % c_unlockThreshold;
    // The last level of an item gives exactly 1: the unlock view compares for equality.
    item->Progress = step == 0 ? 1.0f : static_cast<float>(step) / c_unlockThreshold;

    ShowUnlockProgressEvent ev;
    ev.Show = true;
    ev.Unlockable = item;
    ev.OldPercent = static_cast<float>((levelNo - 1) % c_unlockThreshold) / c_unlockThreshold;
    Utility::MessageBus::PublishPersistent(ev);
}

}  // namespace Vorel::Flow
