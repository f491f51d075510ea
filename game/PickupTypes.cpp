/*
 * Ties each component class to the string by which documents name it; the strings leave out the
 * namespace, so they must stay distinct across Vorel, Models and Flow.
 */
#include "PickupTypes.h"

#include "CutCompleteZone.h"
#include "Flow/BonusTile.h"
#include "Flow/BonusTileGenerator.h"
#include "Flow/DiamondBonus.h"
#include "Models/BasicCollectible.h"
#include "Models/BasicMathDoor.h"
#include "Models/CaratCollectible.h"
#include "Models/HardFailCollectible.h"
#include "Models/ValueLook.h"
#include "Money.h"
#include "MoneySource.h"
#include "RotateZone.h"
#include "engine/core/Reflect.h"

namespace Vorel {

void RegisterPickupTypes() {
    Engine::RegisterType<Models::BasicCollectible>("BasicCollectible");
    Engine::RegisterType<Models::CaratCollectible>("CaratCollectible");
    Engine::RegisterType<Models::HardFailCollectible>("HardFailCollectible");
    Engine::RegisterType<Models::ValueLook>("ValueLook");
    Engine::RegisterType<Models::BasicMathDoor>("BasicMathDoor");
    // Money, MoneySource and RotateZone are declared in the global namespace, and unqualified
    // lookup from inside Vorel finds them there; a class Vorel::Money visible here would be
    // registered in its place.
    Engine::RegisterType<Money>("Money");
    Engine::RegisterType<MoneySource>("MoneySource");
    Engine::RegisterType<RotateZone>("RotateZone");
    Engine::RegisterType<CutCompleteZone>("CutCompleteZone");
    Engine::RegisterType<Flow::BonusTile>("BonusTile");
    Engine::RegisterType<Flow::BonusTileGenerator>("BonusTileGenerator");
    Engine::RegisterType<Flow::DiamondBonus>("DiamondBonus");
}

}  // namespace Vorel
