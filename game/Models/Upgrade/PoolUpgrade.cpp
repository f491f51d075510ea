#include "Models/Upgrade/PoolUpgrade.h"

#include "Control/ControlEvents.h"
#include "Models/Upgrade/AxisTweens.h"
#include "Utility/MessageBus.h"
#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"

namespace Vorel::Models::Upgrade {
namespace {

constexpr float c_sinkSeconds = 1;
constexpr float c_bobDepth = 0.25f;  ///< world units below the sunk height
constexpr float c_bobSeconds = 0.5f;  ///< one way

void PublishSpeed(float modifier) {
    Control::SpeedModifierEvent e;
    e.Modifier = modifier;
    Utility::MessageBus::Publish(e);
}

void StartBob(Engine::Transform& holder) {
    AxisTweens::MoveY(holder, holder.Position().y - c_bobDepth, c_bobSeconds)
        .SetEase(Engine::Ease::OutQuad)
        .SetLoops(-1, Engine::LoopType::Yoyo);
}

}  // namespace

void PoolUpgrade::Fields(Engine::FieldList& f) {
    UpgradeBase::Fields(f);
    f.Add("YOffset", &PoolUpgrade::YOffset);
}

void PoolUpgrade::OnUpgrade(DiamondPlayer& player) {
    UpgradeBase::OnUpgrade(player);
    PublishSpeed(0.5f);
    auto* parent = player.GemParent.TryGet();
    if (!parent) {
        Engine::Log::Error(Owner().Path() + ": the gem has no GemParent to dip");
        return;
    }
    Engine::Transform* holder = &parent->GetTransform();
    _py = holder->Position().y;
    // The holder outlives its own tweens, so the completion may use it.
    AxisTweens::MoveY(*holder, _py - YOffset, c_sinkSeconds).OnComplete([holder] { StartBob(*holder); });
}

void PoolUpgrade::OnExitUpgrade(DiamondPlayer& player) {
    UpgradeBase::OnExitUpgrade(player);
    auto* parent = player.GemParent.TryGet();
    // Nothing to raise: give the speed back now rather than leave the runner slowed for good.
    if (!parent) return PublishSpeed(1);
    Engine::Tweens::Kill(*parent);
    AxisTweens::MoveY(parent->GetTransform(), _py, c_sinkSeconds).OnComplete([] { PublishSpeed(1); });
}

}  // namespace Vorel::Models::Upgrade
