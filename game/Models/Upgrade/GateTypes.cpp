/*
 * Ties the gate components, and helpers that work with them, to the strings by which documents
 * name them. A class can be renamed in code without touching documents as long as its string here
 * stays the same.
 */
#include "Models/Upgrade/GateTypes.h"

#include "Models/Upgrade/AccessoryIcon.h"
#include "Models/Upgrade/AccessoryUpgrade.h"
#include "Models/Upgrade/CrushUpgrade.h"
#include "Models/Upgrade/CutUpgrade.h"
#include "Models/Upgrade/Cutter.h"
#include "Models/Upgrade/FireUpgrade.h"
#include "Models/Upgrade/GlowUpgrade.h"
#include "Models/Upgrade/MudUpgrade.h"
#include "Models/Upgrade/PaintTint.h"
#include "Models/Upgrade/PaintUpgrade.h"
#include "Models/Upgrade/PolishUpgrade.h"
#include "Models/Upgrade/PoolUpgrade.h"
#include "Models/Upgrade/PressureUpgrade.h"
#include "Models/Upgrade/WaterUpgrade.h"
#include "engine/core/Reflect.h"

namespace Vorel::Models::Upgrade {

void RegisterGateTypes() {
    Engine::RegisterType<PolishUpgrade>("PolishUpgrade");
    Engine::RegisterType<GlowUpgrade>("GlowUpgrade");
    Engine::RegisterType<PaintUpgrade>("PaintUpgrade");
    Engine::RegisterType<PaintTint>("PaintTint");
    Engine::RegisterType<PoolUpgrade>("PoolUpgrade");
    Engine::RegisterType<WaterUpgrade>("WaterUpgrade");
    // Adds no code to PoolUpgrade, yet needs its own entry so that documents can name it apart
    // from a pool.
    Engine::RegisterType<MudUpgrade>("MudUpgrade");
    Engine::RegisterType<FireUpgrade>("FireUpgrade");
    Engine::RegisterType<PressureUpgrade>("PressureUpgrade");
    Engine::RegisterType<AccessoryUpgrade>("AccessoryUpgrade");
    Engine::RegisterType<AccessoryIcon>("AccessoryIcon");
    Engine::RegisterType<CrushUpgrade>("CrushUpgrade");
    // A plain component, not a gate: CutUpgrade looks for one on its own object or below it.
    Engine::RegisterType<Cutter>("Cutter");
    Engine::RegisterType<CutUpgrade>("CutUpgrade");
}

}  // namespace Vorel::Models::Upgrade
