/*
 * Finds the gate through its parents and switches on the one model for its half; a failed lookup
 * logs an error and switches nothing on.
 */
#include "Models/Upgrade/AccessoryIcon.h"

#include "Models/Upgrade/AccessoryUpgrade.h"
#include "engine/log/Log.h"

namespace Vorel::Models::Upgrade {

void AccessoryIcon::Start() {
    const auto* gate = GetComponentInParent<AccessoryUpgrade>();
    if (!gate) {
        Engine::Log::Error(Owner().Path() + ": the accessory icon finds no accessory gate to show a half of");
        return;
    }
    const AccessoryType offered = Right ? gate->Right : gate->Left;
    // An accessory without an entry and an entry whose handle is empty both end as null, sharing
    // the error below.
    auto* model = Models.ContainsKey(offered) ? Models[offered].TryGet() : nullptr;
    if (!model) {
        Engine::Log::Error(Owner().Path() + ": the accessory icon has no model of the " + Utility::KeyText(offered));
        return;
    }
    model->SetActive(true);
}

}  // namespace Vorel::Models::Upgrade
