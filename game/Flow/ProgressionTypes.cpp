/*
 * Ties the names used in documents to the palette, the unlockable items and accessories with their
 * managers, and the small motion and distance helpers.
 */
#include "Flow/ProgressionTypes.h"

#include "AccessoryMesh.h"
#include "ColorConstants.h"
#include "Flow/AccessoryManager.h"
#include "Flow/UnlockableManager.h"
#include "Models/Accessory.h"
#include "Models/Unlockable.h"
#include "Utility/Bobber.h"
#include "Utility/EnableByDistance.h"
#include "Utility/Rotator.h"
#include "engine/core/Reflect.h"

namespace Vorel::Flow {

void RegisterProgressionTypes() {
    // The string is what a document must write, without the namespace: "Rotator" stands for
    // Utility::Rotator. Changing a string breaks the documents that use it, while a class can be
    // renamed freely.
    Engine::RegisterType<ColorConstants>("ColorConstants");
    Engine::RegisterType<Models::Accessory>("Accessory");
    Engine::RegisterType<Models::Unlockable>("Unlockable");
    Engine::RegisterType<UnlockableManager>("UnlockableManager");
    Engine::RegisterType<AccessoryManager>("AccessoryManager");
    Engine::RegisterType<AccessoryMesh>("AccessoryMesh");
    Engine::RegisterType<Utility::Rotator>("Rotator");
    Engine::RegisterType<Utility::Bobber>("Bobber");
    Engine::RegisterType<Utility::EnableByDistance>("EnableByDistance");
}

}  // namespace Vorel::Flow
