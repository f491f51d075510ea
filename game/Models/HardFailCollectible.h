#pragma once

#include "Models/ICollectible.h"
#include "engine/core/GameObject.h"

namespace Vorel::Models {

/// A hazard on the track: touching it fails the level.
class HardFailCollectible : public Engine::Component, public ICollectible {
public:
    /// Publishes LevelFailEvent on the normal channel and removes the hazard.
    void OnCollect(PlayerBase& player) override;

private:
    bool _collected = false;  ///< fires once, even if touched again before it is gone
};

}  // namespace Vorel::Models
