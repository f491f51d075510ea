/*
 * Stops the run once for the gem: entry halts the runner, a tween carries the gem's parent to a
 * spot, and a timer started when that tween completes pays the score and lets the run go on. As
 * each step starts the next, the pause lasts 0.25 + 1 = 1.25 seconds. Speed changes go out as bus
 * messages.
 */
#include "Models/Upgrade/GlowUpgrade.h"

#include "Control/ControlEvents.h"
#include "Utility/MessageBus.h"
#include "engine/fx/Haptics.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"

namespace Vorel::Models::Upgrade {
namespace {

constexpr float c_carrySeconds = 0.25f;
constexpr double c_holdSeconds = 1;

void PublishSpeed(float modifier) {
    Control::SpeedModifierEvent e;
    e.Modifier = modifier;
    e.SteerModifier = modifier;
    Utility::MessageBus::Publish(e);
}

}  // namespace

void GlowUpgrade::Fields(Engine::FieldList& f) {
    UpgradeBase::Fields(f);
    f.Add("Pos", &GlowUpgrade::Pos);
}

void GlowUpgrade::Awake() { _anim = GetComponentInChildren<Engine::Animator>(); }

void GlowUpgrade::OnUpgrade(DiamondPlayer& player) {
    UpgradeBase::OnUpgrade(player);
    // Tested after the base call, so a repeat entry still records the gem and disarms the gate.
    if (_used) return;
    _used = true;
    auto* gem = player.Gem.TryGet();
    Engine::Transform* holder = gem ? gem->GetTransform().Parent() : nullptr;
    auto* pos = Pos.TryGet();
    // Checked before the runner is stopped: without a holder or a spot nothing would start it again.
    if (!holder || !pos) {
        Engine::Log::Error(Owner().Path() + ": the glow gate needs the gem's holder and its Pos");
        return;
    }
    // Kept in the parent's space, so the holder returns to its place there even if that parent has
    // moved meanwhile.
    const Engine::Vec3 homeLocal = holder->LocalPosition();
    if (auto* anim = _anim.TryGet()) anim->SetTrigger("polish");
    PublishSpeed(0);

    // The callbacks run later, so they take handles and a copy of Value instead of pointers that
    // may be dead by then.
    Engine::Handle<DiamondPlayer> gemBody(&player);
    Engine::Handle<Engine::GameObject> holderObject(&holder->Owner());
    const int32_t value = Value;
    Engine::Tweens::Move(*holder, pos->GetTransform().Position(), c_carrySeconds).OnComplete([=] {
        if (auto* body = gemBody.TryGet())
            if (auto* sparkle = body->Sparkle.TryGet()) sparkle->SetActive(true);
        Engine::Haptics::Play(Engine::HapticStrength::Medium);
        // Not tied to the gate: the run must go on even if the gate goes away meanwhile.
        Engine::World::Current().Timers().After(c_holdSeconds, [=] {
            if (auto* body = gemBody.TryGet()) body->Score.SetValue(body->Score.Value() + value);
            PublishSpeed(1);
            if (auto* h = holderObject.TryGet()) h->GetTransform().SetLocalPosition(homeLocal);
        });
    });
}

}  // namespace Vorel::Models::Upgrade
