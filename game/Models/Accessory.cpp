/*
 * Unlocks an accessory in memory and in the stored settings together.
 */
#include "Models/Accessory.h"

#include "engine/storage/Settings.h"

namespace Vorel::Models {

void Accessory::Unlock() {
    IsUnlocked = true;
    Engine::Settings::SetInt(Key(), 1);
}

}  // namespace Vorel::Models
