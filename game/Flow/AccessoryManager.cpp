#include "Flow/AccessoryManager.h"

#include <algorithm>
#include <string>

#include "Flow/UnlockEvents.h"
#include "Services/RemoteConfigProxy.h"
#include "Utility/MessageBus.h"
#include "engine/log/Log.h"
#include "engine/storage/Settings.h"

namespace Vorel::Flow {

namespace {
void PublishNothing() { Utility::MessageBus::PublishPersistent(UnlockAccessoryEvent{}); }
}  // namespace

void AccessoryManager::Init() {
    // A damaged store could hold a negative index; it would name no accessory.
    _unlockIndex = std::max(0, Engine::Settings::GetInt(c_unlockIndexKey, 0));
    _unlockStart = Services::RemoteConfigProxy::GetGiftInitIndex();
    _unlockFreq = Services::RemoteConfigProxy::GetGiftLevelFreq();
    for (auto& handle : Accessories)
        if (Models::Accessory* accessory = handle.TryGet())
            accessory->IsUnlocked = Engine::Settings::GetInt(accessory->Key(), 0) == 1;
}

bool AccessoryManager::IsGiftLevel(int32_t levelNo) const {
    // The rhythm starts at the start level: a level a whole number of intervals
    // before it is no gift level.
    if (levelNo < _unlockStart) return false;
    // 64 bits: neither the difference nor the remainder may overflow.
    const int64_t since = static_cast<int64_t>(levelNo) - _unlockStart;
    const int64_t freq = _unlockFreq;
    // An interval of 0 leaves only the start level itself; a negative one acts as its size.
    const int64_t r = freq == 0 ? since : since % freq;
    return r == 0;
}

void AccessoryManager::OnLevelEnd(int32_t levelNo) {
    if (!IsGiftLevel(levelNo) || static_cast<size_t>(_unlockIndex) >= Accessories.size()) {
        PublishNothing();
        return;
    }
    Models::Accessory* accessory = Accessories[static_cast<size_t>(_unlockIndex)].TryGet();
    if (!accessory) {
        Engine::Log::Error("The accessory at position " + std::to_string(_unlockIndex) + " is empty!");
        PublishNothing();
        return;
    }
    UnlockAccessoryEvent ev;
    ev.Show = true;
    ev.Accessory = accessory;
    Utility::MessageBus::PublishPersistent(ev);
    _unlockIndex += 1;
    Engine::Settings::SetInt(c_unlockIndexKey, _unlockIndex);
}

}  // namespace Vorel::Flow
