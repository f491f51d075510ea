#pragma once

#include <vector>

#include "Models/Upgrade/UpgradeBase.h"

namespace Vorel::Models::Upgrade {

/// A polishing station the gem runs through: half speed, held in the gate's lane,
/// the head lowered, effects on, a buzz every frame and the emission raised.
class PolishUpgrade : public UpgradeBase {
public:
    std::vector<Engine::Handle<Engine::GameObject>> Particles;  ///< effects switched on while the gem is inside
    Engine::Handle<Engine::GameObject> Top;                     ///< the moving head; its local y is animated

    static void Fields(Engine::FieldList& f);

    /// Slows and pins the runner, lowers the head, raises the gem's emission and adds Value to its Score.
    void OnUpgrade(DiamondPlayer& player) override;
    /// Lifts the head, stops the effects and gives the runner back its speed and steering.
    void OnExitUpgrade(DiamondPlayer& player) override;

protected:
    /// One medium impact per frame while the gem is inside.
    void Update() override;

private:
    void MoveTop(float localY);
    void SetParticles(bool active);
};

}  // namespace Vorel::Models::Upgrade
