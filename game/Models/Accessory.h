#pragma once

#include <cstdint>
#include <string>

#include "Models/Upgrade/AccessoryType.h"
#include "engine/core/Asset.h"
#include "engine/core/Serialization.h"

namespace Vorel::Models {

/// An accessory offered as a gift; taking it unlocks it for good.
class Accessory : public Engine::Asset {
public:
    int32_t Id = 0;  ///< identity; the stored key is "Acc" followed by it
    Upgrade::AccessoryType Type = Upgrade::AccessoryType::RING;
    std::string Icon;         ///< sprite shown on the gift panel
    bool IsUnlocked = false;  ///< loaded at start, set by Unlock

    /// Marks the accessory unlocked and stores 1 under "Acc" + Id.
    void Unlock();
    /// The stored-settings key of this accessory.
    std::string Key() const { return "Acc" + std::to_string(Id); }

    static void Fields(Engine::FieldList& f) {
        f.Add("Id", &Accessory::Id);
        f.Add("Type", &Accessory::Type);
        f.Add("Icon", &Accessory::Icon);
    }
};

}  // namespace Vorel::Models
