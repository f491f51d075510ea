#pragma once
// The haptic impacts a world played. There is no motor to drive in headless runs,
// so every impact is counted by strength and published, for tests and for the
// transcript; a platform with a motor subscribes to the same stream.

#include <array>

#include "engine/frame/World.h"
#include "engine/fx/HapticStrength.h"
#include "engine/reactive/Subject.h"

namespace Engine {

class HapticsSystem final : public ISystem {
public:
    explicit HapticsSystem(World& world) { (void)world; }

    /// Counts one impact, then tells the subscribers of Played.
    void Play(HapticStrength strength);
    /// Impacts of this strength since the world began or the last ResetCounts.
    int Count(HapticStrength strength) const;
    void ResetCounts() { _counts = {}; }
    /// Every impact, as it is played.
    Subject<HapticStrength>& Played() { return _played; }

private:
    std::array<int, 3> _counts{};
    Subject<HapticStrength> _played;
};

}  // namespace Engine
