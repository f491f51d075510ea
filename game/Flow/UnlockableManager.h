#pragma once
// Unlockable items (new gem cuts) earned over three won levels each, one after
// another in list order. Progress is derived from the level number at every win,
// so nothing of it needs storing and a restart can neither lose nor repeat it.

#include <cstdint>
#include <vector>

#include "Models/Unlockable.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Serialization.h"

namespace Vorel::Flow {

class UnlockableManager : public Engine::Component {
public:
    static constexpr int32_t c_unlockThreshold = 3;  ///< won levels per item

    std::vector<Engine::Handle<Models::Unlockable>> Unlockables;  ///< in the order they are earned
    Engine::Handle<Models::Unlockable> CurrentUnlockable;         ///< the item the last win worked on; may be empty

    static void Fields(Engine::FieldList& f) {
        f.Add("Unlockables", &UnlockableManager::Unlockables);
        f.Add("CurrentUnlockable", &UnlockableManager::CurrentUnlockable);
    }

    /// Advances the item of the 1-based level just won and publishes one
    /// ShowUnlockProgressEvent on the persistent channel.
    void Unlock(int32_t levelNo);
};

}  // namespace Vorel::Flow
