#pragma once
// Moves the simulated rigid bodies through one fixed step: forces and gravity,
// contacts against what does not move with them (static colliders, kinematic
// bodies, sleeping bodies), sequential impulses with friction and restitution,
// then the new poses and sleeping. A body's contacts come from the corners of
// its boxes and hulls and the centres of its spheres and capsules, against the
// exact surfaces of the obstacles; contacts are speculative within the step's
// travel, so a falling piece stops at the surface instead of sinking into it.

#include <functional>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RigidBody.h"

namespace Engine {

class BodySolver {
public:
    /// The collider shapes of one body, with their world matrices.
    using ShapesOf = std::function<void(RigidBody&, std::vector<std::pair<const Collider*, Mat4>>&)>;
    /// Calls visit(collider, world matrix) for every obstacle of `body` whose bounds meet `region`.
    using ObstaclesNear =
        std::function<void(const RigidBody& body, const Aabb& region, const std::function<void(const Collider&, const Mat4&)>& visit)>;

    /// Advances every awake simulated body of `bodies` by dt seconds.
    void Step(float dt, const PhysicsSettings& settings, const std::vector<RigidBody*>& bodies, const ShapesOf& shapesOf,
              const ObstaclesNear& obstaclesNear);

private:
    struct Contact {
        Vec3 Point;   ///< on the body's surface, world space
        Vec3 Normal;  ///< from the obstacle towards the body
        float Distance;  ///< gap along the normal; negative when sunk in
        Vec3 Arm{0};
        Vec3 Tangent1{0}, Tangent2{0};
        float NormalMass = 0, TangentMass1 = 0, TangentMass2 = 0;
        float Target = 0;
        float Normal_ = 0, Friction1 = 0, Friction2 = 0;  ///< accumulated impulses
        const Collider* Obstacle = nullptr;
        Mat4 ObstacleWorld{1.0f};
    };

    /// What one body's step works with: its pose at the start, its centre of mass and
    /// size, and its inverse mass and inertia (world axes).
    struct Motion {
        Vec3 Position{0};
        Quat Rotation = c_identity;
        Vec3 Com{0};
        Vec3 Half{0.5f};
        float InvMass = 0;
        glm::mat3 InvInertia{0.0f};
    };

    void StepBody(RigidBody& body, float dt, const PhysicsSettings& settings, const ShapesOf& shapesOf,
                  const ObstaclesNear& obstaclesNear);
    Motion MassProperties(const RigidBody& body) const;
    static void ApplyForces(RigidBody& body, const Motion& m, float dt, const PhysicsSettings& settings);
    void GatherContacts(const RigidBody& body, const Motion& m, float dt, const ObstaclesNear& obstaclesNear);
    void PrepareContacts(const RigidBody& body, const Motion& m, float dt, const PhysicsSettings& settings);
    void SolveContacts(RigidBody& body, const Motion& m, const PhysicsSettings& settings);
    static void Integrate(RigidBody& body, const Motion& m, float dt);
    void UpdateSleep(RigidBody& body, float dt, const PhysicsSettings& settings);
    static Vec3 VelocityAt(const RigidBody& body, const Vec3& arm);
    static void ApplyImpulse(RigidBody& body, const Motion& m, const Vec3& impulse, const Vec3& arm);
    static float MassAlong(const Motion& m, const Vec3& arm, const Vec3& dir);
    /// True when something a sleeping body relies on changed since it fell asleep.
    static bool Disturbed(const RigidBody& body);
    void FallAsleep(RigidBody& body);
    static bool FeatureContact(const Collider& obstacle, const Mat4& world, const Vec4& feature, const Vec3& com,
                               float margin, float depthLimit, Contact& out);

    std::vector<Contact> _contacts;
    std::vector<Vec4> _features;
    std::vector<std::pair<const Collider*, Mat4>> _shapes;
};

}  // namespace Engine
