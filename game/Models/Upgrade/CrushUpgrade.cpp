#include "Models/Upgrade/CrushUpgrade.h"

#include <vector>

#include "Control/ControlEvents.h"
#include "Models/Upgrade/AxisTweens.h"
#include "Utility/MessageBus.h"
#include "engine/frame/World.h"
#include "engine/fx/Haptics.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace Vorel::Models::Upgrade {
namespace {

constexpr float c_pressSeconds = 0.1f;
constexpr float c_retractSeconds = 0.5f;
constexpr float c_pipeStretch = 7;  ///< local z scale of the pipe with the head out
constexpr double c_recoverSeconds = 0.5;  ///< after the impact, until full speed

void PublishSpeed(float modifier) {
    Control::SpeedModifierEvent e;
    e.Modifier = modifier;
    Utility::MessageBus::Publish(e);
}

}  // namespace

void CrushUpgrade::Fields(Engine::FieldList& f) {
    UpgradeBase::Fields(f);
    f.Add("Head", &CrushUpgrade::Head);
    f.Add("Pipe", &CrushUpgrade::Pipe);
    f.Add("ZMove", &CrushUpgrade::ZMove);
    f.Add("RayDummy", &CrushUpgrade::RayDummy);
    f.Add("Radius", &CrushUpgrade::Radius);
    f.Add("Particle", &CrushUpgrade::Particle);
    f.Add("Mask", &CrushUpgrade::Mask);
}

void CrushUpgrade::Awake() {
    _impulse = GetComponent<Engine::ImpulseSource>();
    if (!_impulse) Engine::Log::Error(Owner().Path() + ": the crush gate has no camera impulse source to shake with");
}

void CrushUpgrade::OnUpgrade(DiamondPlayer& player) {
    UpgradeBase::OnUpgrade(player);
    auto* head = Head.TryGet();
    // The head's arrival is what gives the runner its speed back, so without a head
    // the press must not slow it in the first place.
    if (!head) {
        Engine::Log::Error(Owner().Path() + ": the crush gate has no Head to press with");
        return;
    }
    Engine::Haptics::Play(Engine::HapticStrength::Heavy);
    PublishSpeed(0.25f);
    if (auto* pipe = Pipe.TryGet()) AxisTweens::ScaleZ(pipe->GetTransform(), c_pipeStretch, c_pressSeconds);
    Engine::Handle<CrushUpgrade> self(this);
    AxisTweens::LocalMoveZ(head->GetTransform(), ZMove, c_pressSeconds).OnComplete([self] {
        if (auto* gate = self.TryGet()) gate->Impact();
        // Not tied to the gate: the runner must get its speed back even if the gate is gone.
        Engine::World::Current().Timers().After(c_recoverSeconds, [] { PublishSpeed(1); });
    });
}

void CrushUpgrade::OnExitUpgrade(DiamondPlayer& player) {
    UpgradeBase::OnExitUpgrade(player);
    if (auto* head = Head.TryGet()) AxisTweens::LocalMoveZ(head->GetTransform(), 0, c_retractSeconds);
    if (auto* pipe = Pipe.TryGet()) AxisTweens::ScaleZ(pipe->GetTransform(), 1, c_retractSeconds);
}

void CrushUpgrade::Impact() {
    if (auto* particle = Particle.TryGet()) particle->SetActive(true);
    if (auto* impulse = _impulse.TryGet()) impulse->GenerateImpulse();
    auto* dummy = RayDummy.TryGet();
    if (!dummy) {
        Engine::Log::Error(Owner().Path() + ": the crush gate has no RayDummy to break pieces at");
        return;
    }
    // Held as handles: handing a piece over may switch objects on or off, and
    // their callbacks may destroy what the query found.
    std::vector<Engine::Handle<Engine::Collider>> found;
    for (auto* c : Engine::Physics::OverlapSphere(dummy->GetTransform().Position(), Radius, Mask)) found.emplace_back(c);
    for (auto& handle : found)
        if (auto* collider = handle.TryGet()) BreakLoose(*collider);
}

void CrushUpgrade::BreakLoose(Engine::Collider& piece) {
    auto* body = piece.AttachedRigidBody();
    if (!body) {
        Engine::Log::Warning(Owner().Path() + ": " + piece.Owner().Path() + " has no rigid body to fall with; left in place");
        return;
    }
    // The piece is the body's object with everything under it: moving a collider
    // that sits below its body away from it would leave the collider hanging in the
    // air and the body falling without a shape.
    Engine::GameObject& loose = body->Owner();
    // The gate itself, or the track that carries it, cannot be handed to the gate.
    if (Owner().IsDescendantOf(loose)) {
        Engine::Log::Warning(Owner().Path() + ": " + loose.Path() + " carries the crush gate and cannot break loose");
        return;
    }
    body->IsKinematic = false;
    loose.SetParent(&Owner(), true);
}

}  // namespace Vorel::Models::Upgrade
