/*
 * Gathers pushes on a body and switches it between awake and asleep. Linear impulses and velocity
 * changes act at once, while the other modes add up in private sums for the next step. Enabling
 * and disabling the component joins it to and removes it from its world's PhysicsSystem.
 */
#include "engine/physics/RigidBody.h"

#include "engine/frame/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace Engine {
void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
    if (IsKinematic) return;
    switch (mode) {
        case ForceMode::Force: _force += force; break;
        case ForceMode::Acceleration: _force += force * Mass; break;
        // InverseMass gives 0 for a Mass of zero or less, so the impulse then changes nothing; 10
        // at Mass 2 adds 5.
        case ForceMode::Impulse: Velocity += force * InverseMass(); break;
        case ForceMode::VelocityChange: Velocity += force; break;
    }
    WakeUp();
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
    // Torques and angular impulses need the inertia, which the solver knows, so
    // they wait for the next step; a velocity change does not.
    if (IsKinematic) return;
    switch (mode) {
        case ForceMode::Force: _torque += torque; break;
        case ForceMode::Acceleration: _torque += torque * Mass; break;
        case ForceMode::Impulse: _angularImpulse += torque; break;
        case ForceMode::VelocityChange: AngularVelocity += torque; break;
    }
    WakeUp();
}

void RigidBody::WakeUp() {
    _sleeping = false;
    _slowFor = 0;
    _restingOn.clear();
}

void RigidBody::Sleep() {
    _sleeping = true;
    _sleepPose = GetTransform().LocalToWorld();
    Velocity = Vec3(0);
    AngularVelocity = Vec3(0);
    // Pushes still waiting are dropped, or they would act after the next wake.
    _force = _torque = _angularImpulse = Vec3(0);
}

void RigidBody::OnEnable() {
    if (World* world = WorldOf(*this)) world->Get<PhysicsSystem>().Add(*this);
}

void RigidBody::OnDisable() {
    if (World* world = WorldOf(*this)) world->Get<PhysicsSystem>().Remove(*this);
}

}  // namespace Engine
