#pragma once
// Records of progression, published on the persistent channel at every win.

#include "Models/Accessory.h"
#include "Models/Unlockable.h"
#include "Utility/GameEvent.h"
#include "engine/core/Handle.h"
#include "engine/core/Serialization.h"

namespace Vorel::Flow {

/// Progress toward the current unlockable item.
struct ShowUnlockProgressEvent : GameEvent {
    bool Show = false;                               ///< whether there is progress to show
    Engine::Handle<Models::Unlockable> Unlockable;   ///< the item in progress (when Show)
    float OldPercent = 0;                            ///< 0..1, its progress before this level (when Show)
    static void Fields(Engine::FieldListOf<ShowUnlockProgressEvent>& f) {
        f.Add("Show", &ShowUnlockProgressEvent::Show);
        f.Add("Unlockable", &ShowUnlockProgressEvent::Unlockable);
        f.Add("OldPercent", &ShowUnlockProgressEvent::OldPercent);
    }
};

/// Whether this level end offers an accessory as a gift.
struct UnlockAccessoryEvent : GameEvent {
    bool Show = false;
    Engine::Handle<Models::Accessory> Accessory;  ///< the accessory offered (when Show)
    static void Fields(Engine::FieldListOf<UnlockAccessoryEvent>& f) {
        f.Add("Show", &UnlockAccessoryEvent::Show);
        f.Add("Accessory", &UnlockAccessoryEvent::Accessory);
    }
};

}  // namespace Vorel::Flow
