#pragma once
// A rigid body: moves its object and the colliders on it and below it. A
// kinematic body is moved by gameplay (it still takes part in trigger
// contacts); a simulated one is moved by gravity, forces and contacts.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Collider.h"

namespace Engine {

/// How AddForce applies its vector.
enum class ForceMode {
    Force,           ///< newtons, over the next fixed step only
    Acceleration,    ///< units/s², over the next fixed step, whatever the mass
    Impulse,         ///< newton-seconds, at once
    VelocityChange,  ///< units/s, at once, whatever the mass
};

template <>
struct EnumNames<ForceMode> {
    static constexpr std::array Values{std::pair{ForceMode::Force, std::string_view("Force")},
                                       std::pair{ForceMode::Acceleration, std::string_view("Acceleration")},
                                       std::pair{ForceMode::Impulse, std::string_view("Impulse")},
                                       std::pair{ForceMode::VelocityChange, std::string_view("VelocityChange")}};
};

class RigidBody : public Component {
public:
    bool IsKinematic = false;     ///< moved by gameplay, not by physics
    bool UseGravity = true;
    float Mass = 1;               ///< kilograms
    float Drag = 0;               ///< per second; slows the velocity
    float AngularDrag = 0.05f;    ///< per second; slows the spin
    Vec3 Velocity{0};             ///< units per second, world space
    Vec3 AngularVelocity{0};      ///< radians per second about world axes

    static void Fields(FieldList& f) {
        f.Add("IsKinematic", &RigidBody::IsKinematic);
        f.Add("UseGravity", &RigidBody::UseGravity);
        f.Add("Mass", &RigidBody::Mass);
        f.Add("Drag", &RigidBody::Drag);
        f.Add("AngularDrag", &RigidBody::AngularDrag);
        f.Add("Velocity", &RigidBody::Velocity);
        f.Add("AngularVelocity", &RigidBody::AngularVelocity);
    }

    /// Pushes the body through its centre of mass; wakes it. A kinematic body
    /// ignores it, as in the common engines: nothing is kept for later.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// Turns the body about a world axis (torque in newton-metres for Force); wakes
    /// it. A kinematic body ignores it.
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    /// A sleeping body has come to rest and is not simulated until something wakes
    /// it: a force, a velocity, being moved, or a collider it rests on moving,
    /// changing or going away.
    bool IsSleeping() const { return _sleeping; }
    void WakeUp();
    void Sleep();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class BodySolver;
    friend class PhysicsSystem;

    float InverseMass() const { return Mass > 0 ? 1.0f / Mass : 0.0f; }

    Vec3 _force{0};   ///< newtons accumulated for the next step
    Vec3 _torque{0};  ///< newton-metres accumulated for the next step
    Vec3 _angularImpulse{0};  ///< newton-metre-seconds waiting for the next step
    /// A collider the body rested on when it fell asleep, as it was then.
    struct Support {
        Handle<const Collider> Ref;
        Mat4 World{1.0f};
        ShapeState Shape;
    };

    bool _sleeping = false;
    float _slowFor = 0;  ///< seconds spent under the sleep speed
    std::vector<Support> _restingOn;  ///< while asleep: what it lies on
    Mat4 _sleepPose{1.0f};            ///< while asleep: its own pose when it fell asleep
    bool _wasKinematic = true;
};

}  // namespace Engine
