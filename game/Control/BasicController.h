#pragma once

#include "Control/IController.h"
#include "Models/PlayerAnimator.h"
#include "engine/core/GameObject.h"
#include "engine/input/Finger.h"
#include "engine/reactive/Subscription.h"

namespace Vorel::Control {

/// The free runner: moves the body along its own forward direction and steers it
/// along world x; the finish is the object tagged "Finish".
class BasicController : public Engine::Component, public IController {
public:
    bool Active = false;              ///< movement and touch input only while set
    bool MoveWhenFingerDown = false;  ///< move forward only while the steering finger is held
    float MoveSpeed = 8;              ///< world units per second
    float SteerSpeed = 3;             ///< gain from finger movement to the target x
    float Responsiveness = 5;         ///< rate at which x closes on the target, per second

    static void Fields(Engine::FieldList& f) {
        f.Add("Active", &BasicController::Active);
        f.Add("MoveWhenFingerDown", &BasicController::MoveWhenFingerDown);
        f.Add("MoveSpeed", &BasicController::MoveSpeed);
        f.Add("SteerSpeed", &BasicController::SteerSpeed);
        f.Add("Responsiveness", &BasicController::Responsiveness);
        f.Add("_clampX", &BasicController::_clampX);
    }

    void SetActive(bool active) override { Active = active; }
    /// Half-width of the band the target x lies in, world units.
    float ClampX() const { return _clampX; }
    /// (z - start z) / distance to the finish; 0 without a finish.
    float GetProgress() override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnFingerDown(Engine::Finger& finger);
    void OnFingerUpdate(Engine::Finger& finger);
    void OnFingerUp(Engine::Finger& finger);
    void MoveForward(float dt);

    float _clampX = 2;  ///< the target x lies in -_clampX..+_clampX (world)
    Engine::Finger* _finger = nullptr;  ///< the steering finger; the input keeps it alive from down to up
    float _px = 0;
    Engine::Handle<Engine::GameObject> _finish;
    Engine::Handle<Models::PlayerAnimator> _animator;
    bool _finished = false;
    float _totalDistance = 0;
    float _startZ = 0;
    Engine::Subscription _down, _update, _up;
};

}  // namespace Vorel::Control
