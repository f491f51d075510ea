#include "Models/CaratCollectible.h"

#include "Flow/DiamondBonus.h"
#include "Flow/RunnerLevel.h"
#include "Models/DiamondPlayer.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/fx/Haptics.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"

namespace Vorel::Models {

namespace {
constexpr float c_popSeconds = 0.3f;     ///< each half of the pop
constexpr float c_overshoot = 5;         ///< the pop's peak, in ScaleAdd
constexpr float c_settle = -4;           ///< the way back from the peak, in ScaleAdd
constexpr double c_particleSeconds = 1;  ///< the released effect's life
}  // namespace

void CaratCollectible::Fields(Engine::FieldList& f) {
    f.Add("Colors", &CaratCollectible::Colors);
    f.Add("Cuts", &CaratCollectible::Cuts);
    f.Add("ScaleAdd", &CaratCollectible::ScaleAdd);
    f.Add("CollectParticle", &CaratCollectible::CollectParticle);
}

void CaratCollectible::Awake() {
    // Missing pieces are level-template faults: say which and show no model rather than crash the level.
    auto* level = GetScene()->FindObjectOfType<Flow::RunnerLevel>();
    auto* bonus = GetScene()->FindObjectOfType<Flow::DiamondBonus>();
    if (!level || !bonus) {
        Engine::Log::Error("A carat pickup needs a RunnerLevel and a DiamondBonus in the scene!");
        return;
    }
    const Flow::CutType cut = level->CutType;
    auto* model = Cuts.ContainsKey(cut) ? Cuts[cut].TryGet() : nullptr;
    if (!model) {
        Engine::Log::Error("The carat pickup has no model for the " + Utility::KeyText(cut) + " cut!");
        return;
    }
    model->SetActive(true);
    auto* palette = Colors.TryGet();
    if (!palette || !palette->Colors.ContainsKey(bonus->OrderColor)) {
        Engine::Log::Error("The carat pickup's palette has no " + Utility::KeyText(bonus->OrderColor) + " colour!");
        return;
    }
    if (auto* renderer = model->GetComponentInChildren<Engine::Renderer>())
        renderer->GetMaterial().SetColor("_Color", palette->Colors[bonus->OrderColor]);
}

void CaratCollectible::OnCollect(PlayerBase& player) {
    if (_collected) return;
    auto* gem = dynamic_cast<DiamondPlayer*>(&player);
    if (!gem) {
        Engine::Log::Error("A carat pickup can only be collected by the gem!");
        return;
    }
    _collected = true;
    Engine::Haptics::Play(Engine::HapticStrength::Medium);
    gem->Carat += 1;
    Pop(gem->GetTransform(), ScaleAdd);
    ReleaseParticle();
    GetScene()->Destroy(Owner());
}

void CaratCollectible::Pop(Engine::Transform& body, float scaleAdd) {
    // Blendable, so pops of pickups taken close together add up instead of fighting.
    Engine::Handle<Engine::GameObject> owner = &body.Owner();
    Engine::Tweens::BlendableScaleBy(body, Engine::Vec3(c_overshoot * scaleAdd), c_popSeconds)
        .OnComplete([owner, scaleAdd] {
            // scaleAdd was captured: the pickup is long gone by now.
            if (auto* o = owner.TryGet())
                Engine::Tweens::BlendableScaleBy(o->GetTransform(), Engine::Vec3(c_settle * scaleAdd), c_popSeconds);
        });
}

void CaratCollectible::ReleaseParticle() {
    auto* particle = CollectParticle.TryGet();
    if (!particle) return;
    particle->SetActive(true);
    // Out from under the pickup, which goes at the end of this frame, to play out where it was.
    particle->SetParent(nullptr, true);
    Engine::Handle<Engine::GameObject> effect = particle;
    Engine::World::Current().Timers().After(
        c_particleSeconds,
        [effect] {
            if (auto* o = effect.TryGet()) o->GetScene()->Destroy(*o);
        },
        effect);
}

}  // namespace Vorel::Models
