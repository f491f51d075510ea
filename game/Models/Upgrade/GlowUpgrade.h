#pragma once

#include "Models/Upgrade/UpgradeBase.h"
#include "engine/fx/Animator.h"

namespace Vorel::Models::Upgrade {

/// A station that takes the gem in once: the runner stops, the gem is carried to
/// Pos, the station plays "polish", the gem sparkles, and a second later the gem
/// is put back, its Score raised by Value, and the run goes on at full speed.
class GlowUpgrade : public UpgradeBase {
public:
    Engine::Handle<Engine::GameObject> Pos;  ///< the spot in the station the gem is carried to

    static void Fields(Engine::FieldList& f);

    /// The first entry runs the glow; later ones only disarm the gate.
    void OnUpgrade(DiamondPlayer& player) override;

protected:
    /// Finds the station's animator on the gate or among its children.
    void Awake() override;

private:
    Engine::Handle<Engine::Animator> _anim;
    bool _used = false;
};

}  // namespace Vorel::Models::Upgrade
