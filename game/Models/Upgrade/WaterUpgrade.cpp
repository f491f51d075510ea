#include "Models/Upgrade/WaterUpgrade.h"

#include "engine/frame/World.h"

namespace Vorel::Models::Upgrade {
namespace {

constexpr double c_waterDelay = 0.1;  ///< seconds after entry
constexpr float c_emissionSpeed = 0.2f;  ///< the rise takes 5 s

}  // namespace

void WaterUpgrade::OnUpgrade(DiamondPlayer& player) {
    PoolUpgrade::OnUpgrade(player);
    player.Score.SetValue(player.Score.Value() + Value);
    Engine::Handle<Engine::GameObject> water = player.WaterParticle;
    _waterTimer = Engine::World::Current().Timers().After(c_waterDelay, [water] {
        if (auto* w = water.TryGet()) w->SetActive(true);
    });
    player.SetEmission(player.Emission + 0.5f, c_emissionSpeed);
}

void WaterUpgrade::OnExitUpgrade(DiamondPlayer& player) {
    PoolUpgrade::OnExitUpgrade(player);
    // A gem that leaves within the delay would otherwise get its water effect
    // switched on after it is out, and keep it for the rest of the run.
    _waterTimer.Cancel();
    if (auto* water = player.WaterParticle.TryGet()) water->SetActive(false);
    if (auto* bubbles = player.Bubbles.TryGet()) bubbles->SetActive(true);
}

}  // namespace Vorel::Models::Upgrade
