#pragma once

#include "Control/ControlEvents.h"
#include "Control/IController.h"
#include "Models/PlayerAnimator.h"
#include "engine/core/GameObject.h"
#include "engine/input/Finger.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"
#include "engine/spline/SplineFollower.h"

namespace Vorel::Control {

/// The runner on the track: the follower carries the body along the spline; the
/// controller steers its sideways offset from finger drags, obeys the gates'
/// speed and lock records, and announces the end of the track once.
class SplineController : public Engine::Component, public IController {
public:
    bool Active = false;              ///< touch input is taken only while set
    bool MoveWhenFingerDown = false;  ///< the steering finger starts and stops the runner
    float MoveSpeed = 8;              ///< world units per second along the spline
    float SteerSpeed = 3;             ///< gain from finger movement to the target offset; rewritten by the gates
    float Responsiveness = 5;         ///< rate at which the offset closes on the target, per second

    static void Fields(Engine::FieldList& f) {
        f.Add("Active", &SplineController::Active);
        f.Add("MoveWhenFingerDown", &SplineController::MoveWhenFingerDown);
        f.Add("MoveSpeed", &SplineController::MoveSpeed);
        f.Add("SteerSpeed", &SplineController::SteerSpeed);
        f.Add("Responsiveness", &SplineController::Responsiveness);
        f.Add("_clampX", &SplineController::_clampX);
    }

    void SetActive(bool active) override;
    /// The follower's latest sample, 0 at the start of the track and 1 at its end.
    float GetProgress() override;
    /// Eases the vertical offset to `offset` over half a second.
    void SetYOffset(float offset);

    /// Half-width of the band steering keeps the gem in, world units.
    float ClampX() const { return _clampX; }
    /// The target sideways offset steering aims at (for tests and tools).
    float TargetOffset() const { return _px; }
    bool Locked() const { return _locked; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnFingerDown(Engine::Finger& finger);
    void OnFingerUpdate(Engine::Finger& finger);
    void OnFingerUp(Engine::Finger& finger);
    void OnSpeedModifier(const SpeedModifierEvent& ev);
    void OnLockPosition(const LockPositionEvent& ev);
    void OnEndReached();
    void SetFollowSpeed(float speed);
    Engine::Routine CoYOffset(float offset);

    float _clampX = 2;  ///< half-width of the band the target offset may lie in
    Engine::Handle<Engine::SplineFollower> _follower;
    Engine::Finger* _finger = nullptr;  ///< the steering finger; the input keeps it alive from down to up
    Engine::Handle<Models::PlayerAnimator> _animator;
    float _px = 0;
    float _steerSpeed = 3;  ///< SteerSpeed as the level set it
    bool _locked = false;
    Engine::Subscription _down, _update, _up, _end;
};

}  // namespace Vorel::Control
