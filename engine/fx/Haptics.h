#pragma once
// What gameplay calls for a buzz: Haptics::Play(HapticStrength::Medium). It acts
// on the current world's HapticsSystem, so each test world counts its own.

#include "engine/fx/HapticStrength.h"

namespace Engine {

struct Haptics {
    /// Plays one impact in the current world.
    static void Play(HapticStrength strength);
    /// Impacts of this strength in the current world since it began or the last reset.
    static int Count(HapticStrength strength);
    /// Sets the current world's counts back to zero.
    static void ResetCounts();
};

}  // namespace Engine
