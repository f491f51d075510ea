#pragma once
// Over one half of an accessory gate, a small model of the accessory that half
// offers (a ring, a necklace, a bracelet), so that the choice reads without its
// caption. Only for looks: it reads the gate, and the gate never reads it.

#include "Models/Upgrade/AccessoryType.h"
#include "Utility/SerializedDictionary.h"
#include "engine/core/GameObject.h"

namespace Vorel::Models::Upgrade {

class AccessoryIcon : public Engine::Component {
public:
    bool Right = false;  ///< stands over the gate's right half; else its left one
    /// One model per accessory, all switched off in the prefab; the half's own is switched on.
    Utility::SerializedDictionary<AccessoryType, Engine::Handle<Engine::GameObject>> Models;

    static void Fields(Engine::FieldList& f) {
        f.Add("Right", &AccessoryIcon::Right);
        f.Add("Models", &AccessoryIcon::Models);
    }

protected:
    /// Runs after creation, so that the level's choice of accessories is in.
    void Start() override;
};

}  // namespace Vorel::Models::Upgrade
