#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/reactive/ReactiveProperty.h"

namespace Vorel::Models {

/// The body the player steers: its value counter, and contact dispatch to pickups.
class PlayerBase : public Engine::Component {
public:
    /// The body's value ("Value: " on the HUD); 0 until the body's first frame.
    Engine::ReactiveProperty<int32_t> Score{0};

    /// Called by the level when it is initialised, starts play and ends play.
    virtual void OnLevelInit() {}
    virtual void OnLevelStart() {}
    virtual void OnLevelEnd() {}

protected:
    /// Hands this body to the first ICollectible on the other collider's own object.
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Vorel::Models
