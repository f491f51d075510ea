#include "Models/Upgrade/PaintUpgrade.h"

#include <glm/geometric.hpp>

#include <cmath>

#include "Control/ControlEvents.h"
#include "Utility/MessageBus.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/fx/Haptics.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/spline/SplineFollower.h"

namespace Vorel::Models::Upgrade {
namespace {

constexpr double c_holdSeconds = 1;  ///< how long the runner is slowed and pinned, from entry
constexpr float c_paintSpeed = 1;    ///< the crossfade takes 1 / c_paintSpeed seconds

void PublishSpeed(float modifier) {
    Control::SpeedModifierEvent e;
    e.Modifier = modifier;
    Utility::MessageBus::Publish(e);
}

void PublishLock(bool lock, float xPos) {
    Control::LockPositionEvent e;
    e.Lock = lock;
    e.XPos = xPos;
    Utility::MessageBus::Publish(e);
}

}  // namespace

void PaintUpgrade::Fields(Engine::FieldList& f) {
    UpgradeBase::Fields(f);
    f.Add("Color", &PaintUpgrade::Color);
    f.Add("ColorConstants", &PaintUpgrade::ColorConstants);
    f.Add("Particle", &PaintUpgrade::Particle);
}

void PaintUpgrade::Awake() {
    const auto* palette = ColorConstants.TryGet();
    if (palette && palette->Colors.ContainsKey(Color)) {
        _color = palette->Colors[Color];
        ColorParticles();
    } else {
        Engine::Log::Error(Owner().Path() + ": the paint gate's palette has no " + Utility::KeyText(Color) +
                           " colour for its spray");
    }
    _positioner = GetComponentInParent<Engine::SplinePositioner>();
    if (!_positioner)
        Engine::Log::Error(Owner().Path() +
                           ": the paint gate is not placed on the track, so it cannot hold the gem in its lane");
    _player = GetScene()->FindObjectOfType<DiamondPlayer>(true);
}

void PaintUpgrade::ColorParticles() {
    // A particle renderer is the renderer that draws a particle system's particles,
    // on the system's own object; only the booth's active parts count.
    for (auto* system : Owner().GetComponentsInChildren<Engine::ParticleSystem>())
        if (auto* renderer = system->GetComponent<Engine::Renderer>())
            renderer->GetMaterial().SetColor("_Color", _color);
}

void PaintUpgrade::Update() {
    auto* spray = Particle.TryGet();
    if (!spray) return;
    const auto* gem = _player.TryGet();
    const bool near =
        gem && glm::distance(gem->GetTransform().Position(), GetTransform().Position()) < c_sprayDistance;
    spray->SetActive(near);
}

bool PaintUpgrade::IsChosenAt(float gemOffset) const {
    const auto* mine = _positioner.TryGet();
    if (!mine || !mine->Spline.TryGet()) return true;
    const float lane = mine->MotionOffset.x;
    const float distance = std::abs(gemOffset - lane);
    for (const auto* other : GetScene()->FindObjectsOfType<PaintUpgrade>()) {
        const auto* theirs = other == this ? nullptr : other->_positioner.TryGet();
        if (!theirs || theirs == mine || theirs->Spline.TryGet() != mine->Spline.TryGet() ||
            theirs->Position != mine->Position || theirs->MotionOffset.x == lane)
            continue;
        const float otherDistance = std::abs(gemOffset - theirs->MotionOffset.x);
        // Exactly between two lanes counts as the left one, as at the accessory gate.
        if (otherDistance < distance || (otherDistance == distance && theirs->MotionOffset.x < lane)) return false;
    }
    return true;
}

void PaintUpgrade::OnUpgrade(DiamondPlayer& player) {
    UpgradeBase::OnUpgrade(player);
    // Side by side booths reach into each other's lanes at the seam, where the gem
    // touches both: only the one it is driven into paints, so the choice is one colour.
    if (const auto* follower = player.GetComponent<Engine::SplineFollower>())
        if (!IsChosenAt(follower->MotionOffset.x)) return;
    Engine::Haptics::Play(Engine::HapticStrength::Medium);
    PublishSpeed(0.25f);
    const auto* positioner = _positioner.TryGet();
    if (positioner) PublishLock(true, positioner->MotionOffset.x);
    // Not tied to the gate: the runner must get its speed and steering back even if
    // the gate or the level goes away within the second.
    const bool locked = positioner != nullptr;
    const float laneX = GetTransform().LocalPosition().x;
    Engine::World::Current().Timers().After(c_holdSeconds, [locked, laneX] {
        PublishSpeed(1);
        // Without a lock of its own the gate must not end another gate's.
        if (locked) PublishLock(false, laneX);
    });
    player.SetColor(Color, c_paintSpeed);
    player.Score.SetValue(player.Score.Value() + Value);
}

}  // namespace Vorel::Models::Upgrade
