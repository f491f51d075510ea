/*
 * Carries a body forward and steers it sideways with one finger. Start subscribes to the touch
 * stream and measures the way to the finish; Update then advances the body itself, or leaves that
 * to OnFingerUpdate when movement is tied to the finger. The three finger handlers share _finger,
 * so a second finger is ignored while the first one holds. Update also watches for the finish and
 * publishes its event once.
 */
#include "Control/BasicController.h"

#include <algorithm>

#include "Flow/LevelEvents.h"
#include "Utility/MessageBus.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"

namespace Vorel::Control {

void BasicController::Start() {
    _down = Engine::Input::OnFingerDown().Subscribe([this](Engine::Finger& f) { OnFingerDown(f); }, this);
    _update = Engine::Input::OnFingerUpdate().Subscribe([this](Engine::Finger& f) { OnFingerUpdate(f); }, this);
    _up = Engine::Input::OnFingerUp().Subscribe([this](Engine::Finger& f) { OnFingerUp(f); }, this);
    _px = 0;
    _finish = GetScene()->FindWithTag("Finish");
    if (!_finish)
        Engine::Log::Info("You don't have an object tagged finish. Runner finish event will not be published.");
    _animator = GetComponentInChildren<Models::PlayerAnimator>();
    _startZ = GetTransform().Position().z;
    if (auto* finish = _finish.TryGet()) _totalDistance = finish->GetTransform().Position().z - _startZ;
}

void BasicController::OnDestroy() {
    _down.Dispose();
    _update.Dispose();
    _up.Dispose();
}

float BasicController::GetProgress() {
    // Without a finish there is no distance to divide by; nobody reads the value then.
    if (_totalDistance == 0) return 0;
    // Not clamped: from z 0 to a finish at z 100, z 25 gives 0.25 and z 110 gives 1.1.
    return (GetTransform().Position().z - _startZ) / _totalDistance;
}

void BasicController::MoveForward(float dt) {
    GetTransform().Translate(GetTransform().Forward() * dt * MoveSpeed);
}

void BasicController::Update() {
    if (!Active) return;
    if (!MoveWhenFingerDown) {
        MoveForward(Engine::Time::DeltaTime());
        if (auto* animator = _animator.TryGet()) animator->SetBool("run", true);
    }
    auto* finish = _finish.TryGet();
    // Compares world z alone, so the track has to run towards +z; standing exactly level with the
    // finish does not count yet.
    if (!_finished && finish && GetTransform().Position().z > finish->GetTransform().Position().z) {
        _finished = true;
        Utility::MessageBus::Publish(Flow::RunnerFinishedEvent{});
    }
}

void BasicController::OnFingerDown(Engine::Finger& finger) {
    // A finger that lands while inactive is not adopted later; it must be lifted and put down
    // again to steer.
    if (!Active || _finger) return;
    _finger = &finger;
    if (MoveWhenFingerDown)
        if (auto* animator = _animator.TryGet()) animator->SetBool("run", true);
}

void BasicController::OnFingerUp(Engine::Finger& finger) {
    if (&finger != _finger) return;
    // Forgotten even while inactive: the input frees the finger after its up, and a
    // later finger must never be mistaken for it.
    _finger = nullptr;
    if (!Active) return;
    if (MoveWhenFingerDown)
        if (auto* animator = _animator.TryGet()) animator->SetBool("run", false);
}

void BasicController::OnFingerUpdate(Engine::Finger& finger) {
    if (!Active || &finger != _finger) return;
    float dt = Engine::Time::DeltaTime();
    auto& t = GetTransform();
    Engine::Vec3 position = t.Position();
    // Clamping the stored target keeps a drag beyond the edge from piling up, so dragging back
    // takes effect at once.
    _px = std::clamp(_px + finger.ScaledDelta.x * dt * SteerSpeed, -_clampX, _clampX);
    float k = std::clamp(dt * Responsiveness, 0.0f, 1.0f);
    t.SetPosition({position.x + (_px - position.x) * k, position.y, position.z});
    // Must follow SetPosition, which writes back the z read earlier and would undo a forward step
    // made before it.
    if (MoveWhenFingerDown) MoveForward(dt);
}

}  // namespace Vorel::Control
