#pragma once

#include "Models/Upgrade/PoolUpgrade.h"
#include "engine/reactive/TimerHandle.h"

namespace Vorel::Models::Upgrade {

/// A pool of water that cleans the gem: Value added to its Score, the water effect
/// on while inside, the emission raised slowly, and bubbles left behind on exit.
class WaterUpgrade : public PoolUpgrade {
public:
    /// The pool's dip, then Score, the water effect 0.1 s later and a slow emission rise.
    void OnUpgrade(DiamondPlayer& player) override;
    /// The pool's rise, then the water effect off and the bubbles on.
    void OnExitUpgrade(DiamondPlayer& player) override;

private:
    Engine::TimerHandle _waterTimer;  ///< the pending switch-on of the water effect
};

}  // namespace Vorel::Models::Upgrade
