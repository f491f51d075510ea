#pragma once

#include "Models/Upgrade/UpgradeBase.h"

namespace Vorel::Models::Upgrade {

/// A basin the gem dips into: half speed, the gem sunk by YOffset and bobbing
/// while inside; on exit it rises back and full speed returns once it is up.
class PoolUpgrade : public UpgradeBase {
public:
    float YOffset = 0;  ///< world units the gem's holder sinks, downward

    static void Fields(Engine::FieldList& f);

    /// Slows the runner and sinks the gem's holder, then bobs it.
    void OnUpgrade(DiamondPlayer& player) override;
    /// Stops the sink or bob where it stands and raises the holder back; full speed once it is up.
    void OnExitUpgrade(DiamondPlayer& player) override;

private:
    float _py = 0;  ///< world y of the holder at entry, where it returns on exit
};

}  // namespace Vorel::Models::Upgrade
