/*
 * Forwards each static call to the HapticsSystem of whichever world is current at that moment,
 * holding no state itself.
 */
#include "engine/fx/Haptics.h"

#include "engine/fx/HapticsSystem.h"

namespace Engine {

void Haptics::Play(HapticStrength strength) { World::Current().Get<HapticsSystem>().Play(strength); }

int Haptics::Count(HapticStrength strength) { return World::Current().Get<HapticsSystem>().Count(strength); }

void Haptics::ResetCounts() { World::Current().Get<HapticsSystem>().ResetCounts(); }

}  // namespace Engine
