/*
 * Steers a runner that a spline follower carries: forward motion is the follower's FollowSpeed,
 * sideways and vertical placement its MotionOffset. Drags move the target _px, and OnFingerUpdate
 * eases the offset towards it. Gate events from the message bus rescale both speeds or pin the
 * offset, and the follower's end signal becomes the finish event. The follower is looked up
 * through its handle at each use, and a missing one is skipped.
 */
#include "Control/SplineController.h"

#include <algorithm>

#include "Flow/LevelEvents.h"
#include "Utility/MessageBus.h"
#include "engine/frame/World.h"
#include "engine/input/Input.h"
#include "engine/routine/RoutineHandle.h"

namespace Vorel::Control {

using Utility::MessageBus;

void SplineController::Start() {
    _down = Engine::Input::OnFingerDown().Subscribe([this](Engine::Finger& f) { OnFingerDown(f); }, this);
    _update = Engine::Input::OnFingerUpdate().Subscribe([this](Engine::Finger& f) { OnFingerUpdate(f); }, this);
    _up = Engine::Input::OnFingerUp().Subscribe([this](Engine::Finger& f) { OnFingerUp(f); }, this);
    _px = 0;
    _animator = GetComponentInChildren<Models::PlayerAnimator>();
    _follower = GetComponent<Engine::SplineFollower>();
    // A level may be started in the frame it was made, before this first frame:
    // the runner then keeps the speed its activation gave it.
    SetFollowSpeed(Active ? MoveSpeed : 0);
    if (auto* follower = _follower.TryGet())
        _end = follower->OnEndReached.Subscribe([this](const double&) { OnEndReached(); }, this);
    // The base for the gates' factors, taken here before a gate event can rewrite SteerSpeed.
    _steerSpeed = SteerSpeed;
    MessageBus::OnEvent<SpeedModifierEvent>().Subscribe([this](const SpeedModifierEvent& ev) { OnSpeedModifier(ev); },
                                                        this);
    MessageBus::OnEvent<LockPositionEvent>().Subscribe([this](const LockPositionEvent& ev) { OnLockPosition(ev); },
                                                       this);
}

void SplineController::OnDestroy() {
    _down.Dispose();
    _update.Dispose();
    _up.Dispose();
}

void SplineController::SetFollowSpeed(float speed) {
    if (auto* follower = _follower.TryGet()) follower->FollowSpeed = speed;
}

void SplineController::SetActive(bool active) {
    Active = active;
    // Returns to the plain MoveSpeed, dropping a gate's factor. Before Start the handle is still
    // empty, so only Active is kept and Start applies the speed.
    SetFollowSpeed(active ? MoveSpeed : 0);
}

float SplineController::GetProgress() {
    auto* follower = _follower.TryGet();
    return follower ? static_cast<float>(follower->LatestSamplePercent()) : 0;
}

void SplineController::OnFingerDown(Engine::Finger& finger) {
    if (!Active || _finger) return;
    _finger = &finger;
    if (!MoveWhenFingerDown) return;
    SetFollowSpeed(MoveSpeed);  // the plain speed, whatever a gate asked for
    if (auto* animator = _animator.TryGet()) animator->SetBool("run", true);
}

void SplineController::OnFingerUp(Engine::Finger& finger) {
    if (&finger != _finger) return;
    // Forgotten even while inactive: the input frees the finger after its up.
    _finger = nullptr;
    if (!Active || !MoveWhenFingerDown) return;
    SetFollowSpeed(0);
    if (auto* animator = _animator.TryGet()) animator->SetBool("run", false);
}

void SplineController::OnFingerUpdate(Engine::Finger& finger) {
    auto* follower = _follower.TryGet();
    // While locked, neither the target nor the offset moves, so a drag made during the lock is not
    // stored up.
    if (!Active || &finger != _finger || _locked || !follower) return;
    float dt = Engine::Time::DeltaTime();
    float x = follower->MotionOffset.x;
    _px = std::clamp(_px + finger.ScaledDelta.x * dt * SteerSpeed, -_clampX, _clampX);
    // The share of the gap closed this frame. At Responsiveness 5, a 0.02 s frame closes a tenth;
    // a 0.25 s frame would give 1.25 and overshoot, so it is cut to 1.
    float k = std::clamp(dt * Responsiveness, 0.0f, 1.0f);
    follower->MotionOffset.x = x + (_px - x) * k;
}

void SplineController::OnSpeedModifier(const SpeedModifierEvent& ev) {
    SetFollowSpeed(MoveSpeed * ev.Modifier);
    // Scaled from the level's own value, so gates replace each other instead of multiplying: from
    // 3, factors 2 and then 0.5 give 6 and then 1.5.
    SteerSpeed = _steerSpeed * ev.SteerModifier;
    // Steering resumes from where the body is.
    if (auto* follower = _follower.TryGet()) _px = follower->MotionOffset.x;
}

void SplineController::OnLockPosition(const LockPositionEvent& ev) {
    _locked = ev.Lock;
    if (!ev.Lock) return;
    // The pin is immediate, not eased, and XPos is not held to the _clampX band.
    if (auto* follower = _follower.TryGet()) follower->MotionOffset.x = ev.XPos;
}

void SplineController::OnEndReached() {
    MessageBus::Publish(Flow::RunnerFinishedEvent{});
    if (auto* follower = _follower.TryGet()) follower->SetEnabled(false);
    _end.Dispose();  // once per level
}

void SplineController::SetYOffset(float offset) { StartRoutine(CoYOffset(offset)); }

Engine::Routine SplineController::CoYOffset(float offset) {
    auto* follower = _follower.TryGet();
    float y0 = follower ? follower->MotionOffset.y : 0;
    float t = 0;
    while (true) {
        // Counts 2 per second, so the ease takes half a second: from 0 to an offset of 3, 0.25 s
        // gives t 0.5 and y 1.5.
        t += 2 * Engine::Time::DeltaTime();
        // Looked up again each frame, because the follower may be gone after a wait.
        if (auto* f = _follower.TryGet()) f->MotionOffset.y = y0 + (offset - y0) * std::clamp(t, 0.0f, 1.0f);
        co_await Engine::WaitForEndOfFrame{};
        // Tested after the write, so the last step, clamped to 1, still puts the offset on its
        // goal.
        if (t >= 1) break;
    }
}

}  // namespace Vorel::Control
