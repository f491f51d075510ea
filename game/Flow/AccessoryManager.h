#pragma once
// Accessories offered as gifts on a rhythm from remote configuration: from the
// start level on, every few levels, the next accessory of the list is offered
// once. The index of the next one and each accessory's unlocked flag are stored,
// so a gift is never offered twice, whether or not it was taken.

#include <cstdint>
#include <vector>

#include "Models/Accessory.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Serialization.h"

namespace Vorel::Flow {

class AccessoryManager : public Engine::Component {
public:
    static constexpr const char* c_unlockIndexKey = "AccUnlockInd";

    std::vector<Engine::Handle<Models::Accessory>> Accessories;  ///< in the order they are offered

    static void Fields(Engine::FieldList& f) { f.Add("Accessories", &AccessoryManager::Accessories); }

    /// Loads the stored gift index and unlocked flags and the remote rhythm. Called once by Game at creation.
    void Init();
    /// Offers the next accessory if the 1-based level just won is a gift level, and
    /// publishes one UnlockAccessoryEvent on the persistent channel either way.
    void OnLevelEnd(int32_t levelNo);
    /// Whether the 1-based level falls on the gift rhythm (whatever is left to offer).
    bool IsGiftLevel(int32_t levelNo) const;

    int32_t UnlockStart() const { return _unlockStart; }  ///< 1-based level of the first gift
    int32_t UnlockFreq() const { return _unlockFreq; }    ///< levels from one gift to the next
    int32_t UnlockIndex() const { return _unlockIndex; }  ///< position of the next accessory to offer

private:
    int32_t _unlockStart = 0;
    int32_t _unlockFreq = 0;
    int32_t _unlockIndex = 0;
};

}  // namespace Vorel::Flow
