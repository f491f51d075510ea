/*
 * Keeps the runner slowed and pinned from the gem's entry to its exit, not for a fixed time. Exit
 * undoes what entry did to the particles, speed, lane lock and head height, while the emission and
 * Score gained stay. Speed and lock reach the runner as bus messages.
 */
#include "Models/Upgrade/PolishUpgrade.h"

#include "Control/ControlEvents.h"
#include "Models/Upgrade/AxisTweens.h"
#include "Utility/MessageBus.h"
#include "engine/fx/Haptics.h"

namespace Vorel::Models::Upgrade {
namespace {

constexpr float c_workingHeight = 0.6f;  ///< local y of the head while it polishes
constexpr float c_headSeconds = 0.5f;

}  // namespace

void PolishUpgrade::Fields(Engine::FieldList& f) {
    UpgradeBase::Fields(f);
    f.Add("Particles", &PolishUpgrade::Particles);
    f.Add("Top", &PolishUpgrade::Top);
}

void PolishUpgrade::OnUpgrade(DiamondPlayer& player) {
    UpgradeBase::OnUpgrade(player);
    SetParticles(true);
    Control::SpeedModifierEvent slow;
    slow.Modifier = 0.5f;
    Utility::MessageBus::Publish(slow);
    Control::LockPositionEvent lock;
    lock.Lock = true;
    lock.XPos = GetTransform().LocalPosition().x;  // the gate's lane
    Utility::MessageBus::Publish(lock);
    MoveTop(c_workingHeight);
    // The target is relative to the gem's present emission: from 0.25 it asks for 0.75.
    player.SetEmission(player.Emission + 0.5f, 1);
    player.Score.SetValue(player.Score.Value() + Value);
}

void PolishUpgrade::OnExitUpgrade(DiamondPlayer& player) {
    UpgradeBase::OnExitUpgrade(player);
    MoveTop(0);
    SetParticles(false);
    Control::SpeedModifierEvent full;
    full.Modifier = 1;
    Utility::MessageBus::Publish(full);
    // An event left at its defaults serves as the release, so its default Lock must stay false.
    Utility::MessageBus::Publish(Control::LockPositionEvent{});
}

void PolishUpgrade::Update() {
    // The base clears _active on entry and sets it on exit, so false means the gem is inside.
    if (!_active) Engine::Haptics::Play(Engine::HapticStrength::Medium);
}

void PolishUpgrade::MoveTop(float localY) {
    if (auto* top = Top.TryGet()) AxisTweens::LocalMoveY(top->GetTransform(), localY, c_headSeconds);
}

void PolishUpgrade::SetParticles(bool active) {
    for (auto& p : Particles)
        if (auto* particle = p.TryGet()) particle->SetActive(active);
}

}  // namespace Vorel::Models::Upgrade
