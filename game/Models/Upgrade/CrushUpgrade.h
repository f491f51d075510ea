#pragma once

#include <cstdint>

#include "Models/Upgrade/UpgradeBase.h"
#include "engine/fx/ImpulseSource.h"

namespace Vorel::Models::Upgrade {

/// A press on the track: the runner slows to a quarter, the head shoots out along
/// its pipe, and at the impact the camera shakes, the effect plays and every piece
/// in reach of RayDummy breaks loose, falls and is handed to the gate. Full speed
/// returns half a second after the impact; the press retracts when the gem leaves.
class CrushUpgrade : public UpgradeBase {
public:
    Engine::Handle<Engine::GameObject> Head;      ///< the press head; moves along its local z
    Engine::Handle<Engine::GameObject> Pipe;      ///< the pipe behind the head; stretched along its local z
    float ZMove = 15;                             ///< local z the head reaches at the impact
    Engine::Handle<Engine::GameObject> RayDummy;  ///< the point of impact, centre of the breaking sphere
    float Radius = 0.5f;                          ///< world units around RayDummy that the impact reaches
    Engine::Handle<Engine::GameObject> Particle;  ///< the impact effect
    uint32_t Mask = 0;                            ///< physics layers (bit per layer) whose pieces break loose

    static void Fields(Engine::FieldList& f);

    /// A heavy buzz, a quarter speed, and the head and pipe thrown out in 0.1 s; the impact follows.
    void OnUpgrade(DiamondPlayer& player) override;
    /// Draws the head and the pipe back in 0.5 s, alongside a press that may still be running.
    void OnExitUpgrade(DiamondPlayer& player) override;

protected:
    /// Finds the camera impulse source on the gate's own object.
    void Awake() override;

private:
    /// The head has arrived: effect, shake and the pieces in reach broken loose.
    void Impact();
    void BreakLoose(Engine::Collider& piece);

    Engine::Handle<Engine::ImpulseSource> _impulse;
};

}  // namespace Vorel::Models::Upgrade
