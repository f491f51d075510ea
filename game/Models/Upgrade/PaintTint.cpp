/*
 * Copies the spray colour of the paint gate found through the parents onto the listed renderers,
 * once at start.
 */
#include "Models/Upgrade/PaintTint.h"

#include "Models/Upgrade/PaintUpgrade.h"
#include "engine/log/Log.h"

namespace Vorel::Models::Upgrade {

void PaintTint::Start() {
    const auto* gate = GetComponentInParent<PaintUpgrade>();
    if (!gate) {
        Engine::Log::Error(Owner().Path() + ": the paint booth's tint finds no paint gate to take its colour from");
        return;
    }
    // Handles that no longer resolve are skipped; the other parts still get coloured.
    for (auto& part : Parts)
        if (auto* renderer = part.TryGet()) renderer->GetMaterial().SetColor("_BaseColor", gate->SprayColor());
}

}  // namespace Vorel::Models::Upgrade
