#include "engine/physics/BodySolver.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RayTests.h"
#include "engine/physics/SphereCollider.h"

namespace Engine {
namespace {
constexpr float c_baumgarte = 0.2f;    // share of a sinking corrected per step
constexpr float c_slop = 0.005f;       // units of sinking left alone, so resting contacts do not jitter
constexpr float c_maxPushOut = 2.0f;   // units per second at most to push a sunk body out
constexpr float c_marginBase = 0.02f;  // units of gap under which a contact is kept
constexpr float c_bounceSpeed = 1.0f;  // units per second of approach below which nothing bounces

// World length of each local axis, that is, its scale. Signs are lost, so a mirrored matrix still
// gives positive lengths.
Vec3 ColumnLengths(const Mat4& m) {
    return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Tangents(const Vec3& n, Vec3& t1, Vec3& t2) {
    // The helper must not be near parallel to the unit vector n, or the cross product vanishes and
    // normalize divides by zero. When |n.x| is 0.57 or more, |n.y| is at most about 0.82, so Y is
    // far enough away.
    Vec3 helper = std::abs(n.x) < 0.57f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    t1 = glm::normalize(glm::cross(n, helper));
    t2 = glm::cross(n, t1);
}

// Point (with radius) against an oriented box: the gap along the separating
// direction, or the shallowest way out when the point is inside.
void AgainstBox(const BoxCollider& box, const Mat4& world, const Vec3& p, Vec3& normal, float& gap) {
    Vec3 c(world * Vec4(box.Center, 1));
    Vec3 scale = ColumnLengths(world);
    Vec3 axis[3], half;
    for (int i = 0; i < 3; ++i) {
        // An axis scaled to nothing becomes a zero vector instead of dividing by zero.
        axis[i] = scale[i] > 1e-12f ? Vec3(world[i]) / scale[i] : Vec3(0);
        half[i] = std::abs(box.Size[i]) * 0.5f * scale[i];
    }
    Vec3 d = p - c;
    Vec3 local(glm::dot(d, axis[0]), glm::dot(d, axis[1]), glm::dot(d, axis[2]));
    // The comparison includes the faces, so a point exactly on one takes the inside path and gets
    // a face normal instead of a zero-length direction.
    bool inside = std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
    if (!inside) {
        Vec3 q = c;
        // Clamping the local offset gives the nearest point of the box. With half sizes of 1 and
        // local (3, 0.5, 0), that is (1, 0.5, 0): gap 2, normal along the first axis.
        for (int i = 0; i < 3; ++i) q += axis[i] * std::clamp(local[i], -half[i], half[i]);
        Vec3 v = p - q;
        gap = glm::length(v);
        normal = gap > 1e-9f ? v / gap : axis[1];
        return;
    }
    // Leaves through the nearest face. With half sizes of 1 and local (0.2, 0.9, 0) the depths are
    // 0.8, 0.1 and 1, so the normal is +axis[1] and the gap is -0.1.
    int best = 0;
    float depth = half[0] - std::abs(local[0]);
    for (int i = 1; i < 3; ++i)
        if (half[i] - std::abs(local[i]) < depth) {
            depth = half[i] - std::abs(local[i]);
            best = i;
        }
    normal = axis[best] * (local[best] >= 0 ? 1.0f : -1.0f);
    gap = -depth;
}

// Point against a mesh's surface near it. Triangles face the body's centre of
// mass, so open surfaces (a track) work whatever their winding.
bool AgainstMesh(const MeshCollider& mesh, const Mat4& world, const Vec3& p, float reach, float depthLimit,
                 const Vec3& com, Vec3& normal, float& gap) {
    bool found = false;
    // The search box covers the larger of the two distances, so triangles the point has already
    // sunk past are visited as well as those still ahead.
    Aabb region = Aabb::FromCenterExtents(p, Vec3(std::max(reach, depthLimit)));
    mesh.TrianglesAt(world, region, [&](int, const Vec3& a, const Vec3& b, const Vec3& c) {
        Vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        if (len < 1e-12f) return;
        n /= len;
        if (glm::dot(com - a, n) < 0) n = -n;
        float height = glm::dot(p - a, n);
        Vec3 q = RayTests::ClosestOnTriangle(p, a, b, c);
        Vec3 foot = p - n * height;
        float g;
        Vec3 dir;
        // If the projection onto the plane is also the closest point of the triangle, the point
        // lies over its face and the signed height serves as the gap. Otherwise an edge or corner
        // is nearest. The tolerance is a squared length, about 1e-4 units.
        if (glm::dot(foot - q, foot - q) < 1e-8f) {
            if (height < -depthLimit) return;  // far below: the other side of a thin surface
            g = height;
            dir = n;
        } else {
            if (height < 0) return;  // beside the triangle and under it: a neighbour owns this point
            Vec3 v = p - q;
            g = glm::length(v);
            if (g < 1e-9f) return;
            dir = v / g;
        }
        // The smallest signed gap wins, so a triangle sunk into by 0.1 is preferred to one 0.02
        // away.
        if (!found || g < gap) {
            gap = g;
            normal = dir;
            found = true;
        }
    });
    return found;
}
}  // namespace

// The feature holds a point in xyz and a radius in w. Each branch measures the bare point, and the
// radius is taken off once at the end, so corners and round shapes share the code. Collider types
// without a branch yield no contact. The caller fills in the obstacle and its matrix.
bool BodySolver::FeatureContact(const Collider& obstacle, const Mat4& world, const Vec4& feature, const Vec3& com,
                                float margin, float depthLimit, Contact& out) {
    Vec3 p(feature);
    float radius = feature.w;
    Vec3 normal(0, 1, 0);
    float gap = 0;
    if (auto* box = dynamic_cast<const BoxCollider*>(&obstacle)) {
        AgainstBox(*box, world, p, normal, gap);
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&obstacle)) {
        Vec3 c;
        float r;
        sphere->WorldSphere(world, c, r);
        Vec3 v = p - c;
        float len = glm::length(v);
        normal = len > 1e-9f ? v / len : Vec3(0, 1, 0);
        gap = len - r;
    } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&obstacle)) {
        Vec3 a, b;
        float r;
        capsule->WorldCapsule(world, a, b, r);
        Vec3 v = p - RayTests::ClosestOnSegment(p, a, b);
        float len = glm::length(v);
        normal = len > 1e-9f ? v / len : Vec3(0, 1, 0);
        gap = len - r;
    } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&obstacle)) {
        // The radius is added because the mesh is measured from the bare point: a surface one
        // radius away is already touching.
        if (!AgainstMesh(*mesh, world, p, radius + margin, depthLimit, com, normal, gap)) return false;
    } else {
        return false;
    }
    gap -= radius;
    if (gap > margin) return false;
    out = Contact{};
    // Moves from the feature's centre to the body's surface facing the obstacle. A centre 0.52
    // above a floor with radius 0.5 gives a point 0.02 above it.
    out.Point = p - normal * radius;
    out.Normal = normal;
    out.Distance = gap;
    return true;
}

// Poses and shapes are compared exactly with those stored at sleep time, so even the smallest
// change wakes the body.
bool BodySolver::Disturbed(const RigidBody& body) {
    if (body.GetTransform().LocalToWorld() != body._sleepPose) return true;  // moved by gameplay
    for (const RigidBody::Support& s : body._restingOn) {
        const Collider* c = s.Ref.TryGet();
        if (!c || !c->IsActiveAndEnabled() || c->GetTransform().LocalToWorld() != s.World || !(c->Shape() == s.Shape))
            return true;
    }
    return false;
}

void BodySolver::FallAsleep(RigidBody& body) {
    body.Sleep();
    // Whatever it was near when it stopped: if one of them moves, changes or goes,
    // the body wakes instead of hanging in the air.
    body._restingOn.clear();
    for (const Contact& c : _contacts) {
        bool known = false;
        // Several features often meet the same obstacle, such as four box corners on one floor,
        // but one entry per obstacle is enough.
        for (const RigidBody::Support& s : body._restingOn) known = known || s.Ref.TryGet() == c.Obstacle;
        if (!known) body._restingOn.push_back({Handle<const Collider>(c.Obstacle), c.ObstacleWorld, c.Obstacle->Shape()});
    }
}

void BodySolver::Step(float dt, const PhysicsSettings& settings, const std::vector<RigidBody*>& bodies,
                      const ShapesOf& shapesOf, const ObstaclesNear& obstaclesNear) {
    // Contact targets divide by dt, so a zero step must not get further.
    if (dt <= 0) return;
    for (RigidBody* body : bodies) {
        if (body->IsKinematic) {
            // Remembered so that the body wakes on its first simulated step after being released,
            // even if it was asleep before.
            body->_wasKinematic = true;
            continue;
        }
        if (body->_wasKinematic) {
            body->_wasKinematic = false;
            body->WakeUp();
        }
        if (body->_sleeping) {
            // Any velocity at all on a sleeping body counts as a push; there is no threshold.
            bool pushed = glm::dot(body->Velocity, body->Velocity) > 0 || glm::dot(body->AngularVelocity, body->AngularVelocity) > 0;
            if (!pushed && !Disturbed(*body)) continue;
            body->WakeUp();
        }
        StepBody(*body, dt, settings, shapesOf, obstaclesNear);
    }
}

void BodySolver::StepBody(RigidBody& body, float dt, const PhysicsSettings& settings, const ShapesOf& shapesOf,
                          const ObstaclesNear& obstaclesNear) {
    _shapes.clear();
    shapesOf(body, _shapes);
    const Motion m = MassProperties(body);
    ApplyForces(body, m, dt, settings);
    GatherContacts(body, m, dt, obstaclesNear);
    PrepareContacts(body, m, dt, settings);
    SolveContacts(body, m, settings);
    Integrate(body, m, dt);
    UpdateSleep(body, dt, settings);
}

BodySolver::Motion BodySolver::MassProperties(const RigidBody& body) const {
    // The centre of the shapes, and a box inertia of the first shape's size, about
    // the body's own axes.
    const Transform& transform = body.GetTransform();
    Motion m;
    m.Position = transform.Position();
    m.Rotation = transform.Rotation();
    m.Com = m.Position;
    bool sphere = false;
    if (!_shapes.empty()) {
        m.Com = Vec3(0);
        for (auto& [collider, world] : _shapes) m.Com += Vec3(world * Vec4(collider->LocalCenter(), 1));
        m.Com /= static_cast<float>(_shapes.size());
        m.Half = glm::max(_shapes[0].first->LocalHalfSize() * ColumnLengths(_shapes[0].second), Vec3(1e-3f));
        sphere = dynamic_cast<const SphereCollider*>(_shapes[0].first) != nullptr;
    }
    m.InvMass = body.InverseMass();
    float mass = m.InvMass > 0 ? body.Mass : 0;
    const Vec3& half = m.Half;
    Vec3 inertia = sphere ? Vec3(0.4f * mass * half.x * half.x)
                          : Vec3(half.y * half.y + half.z * half.z, half.x * half.x + half.z * half.z,
                                 half.x * half.x + half.y * half.y) * (mass / 3.0f);
    glm::mat3 r = glm::mat3_cast(m.Rotation);
    glm::mat3 invInertiaLocal(0.0f);
    for (int i = 0; i < 3; ++i) invInertiaLocal[i][i] = inertia[i] > 1e-9f ? 1.0f / inertia[i] : 0.0f;
    m.InvInertia = r * invInertiaLocal * glm::transpose(r);
    return m;
}

void BodySolver::ApplyForces(RigidBody& body, const Motion& m, float dt, const PhysicsSettings& settings) {
    Vec3& v = body.Velocity;
    Vec3& w = body.AngularVelocity;
    if (body.UseGravity) v += settings.Gravity * dt;
    v += body._force * m.InvMass * dt;
    w += m.InvInertia * (body._torque * dt + body._angularImpulse);
    body._force = body._torque = body._angularImpulse = Vec3(0);
    v *= 1.0f / (1.0f + std::max(0.0f, body.Drag) * dt);
    w *= 1.0f / (1.0f + std::max(0.0f, body.AngularDrag) * dt);
}

void BodySolver::GatherContacts(const RigidBody& body, const Motion& m, float dt, const ObstaclesNear& obstaclesNear) {
    // Within the travel of this step, so that a contact about to be made is made now.
    _features.clear();
    Aabb region;
    for (auto& [collider, world] : _shapes) {
        collider->ContactFeaturesAt(world, _features);
        region.Grow(collider->BoundsAt(world));
    }
    float travel = (glm::length(body.Velocity) + glm::length(body.AngularVelocity) * glm::length(m.Half)) * dt;
    float margin = travel + c_marginBase;
    float depthLimit = std::max(0.05f, std::min({m.Half.x, m.Half.y, m.Half.z}));
    _contacts.clear();
    if (!region.IsValid()) return;
    obstaclesNear(body, region.Expanded(margin), [&](const Collider& obstacle, const Mat4& world) {
        for (const Vec4& f : _features) {
            Contact c;
            if (FeatureContact(obstacle, world, f, m.Com, margin, depthLimit, c)) {
                c.Obstacle = &obstacle;
                c.ObstacleWorld = world;
                _contacts.push_back(c);
            }
        }
    });
}

void BodySolver::PrepareContacts(const RigidBody& body, const Motion& m, float dt, const PhysicsSettings& settings) {
    // Each contact's directions, the body's mass along them, and the speed it aims
    // for along its normal: closing a gap, bouncing, or pushing out of a sinking.
    for (Contact& c : _contacts) {
        c.Arm = c.Point - m.Com;
        Tangents(c.Normal, c.Tangent1, c.Tangent2);
        c.NormalMass = MassAlong(m, c.Arm, c.Normal);
        c.TangentMass1 = MassAlong(m, c.Arm, c.Tangent1);
        c.TangentMass2 = MassAlong(m, c.Arm, c.Tangent2);
        float approach = glm::dot(VelocityAt(body, c.Arm), c.Normal);
        if (c.Distance > 0) {
            c.Target = -c.Distance / dt;  // may close the gap this step, not more
        } else {
            float bounce = approach < -c_bounceSpeed ? -settings.Bounciness * approach : 0.0f;
            float pushOut = std::min(c_maxPushOut, c_baumgarte * std::max(0.0f, -c.Distance - c_slop) / dt);
            c.Target = std::max(bounce, pushOut);
        }
    }
}

void BodySolver::SolveContacts(RigidBody& body, const Motion& m, const PhysicsSettings& settings) {
    // Sequential impulses: the normal impulse never pulls, friction stays within
    // its cone of the normal impulse so far.
    for (int iteration = 0; iteration < settings.SolverIterations; ++iteration) {
        for (Contact& c : _contacts) {
            float vn = glm::dot(VelocityAt(body, c.Arm), c.Normal);
            float total = std::max(0.0f, c.Normal_ + c.NormalMass * (c.Target - vn));
            float delta = total - c.Normal_;
            c.Normal_ = total;
            ApplyImpulse(body, m, c.Normal * delta, c.Arm);
            float limit = settings.Friction * c.Normal_;
            for (int t = 0; t < 2; ++t) {
                const Vec3& dir = t == 0 ? c.Tangent1 : c.Tangent2;
                float& acc = t == 0 ? c.Friction1 : c.Friction2;
                float mt = t == 0 ? c.TangentMass1 : c.TangentMass2;
                float next = std::clamp(acc - mt * glm::dot(VelocityAt(body, c.Arm), dir), -limit, limit);
                ApplyImpulse(body, m, dir * (next - acc), c.Arm);
                acc = next;
            }
        }
    }
}

void BodySolver::Integrate(RigidBody& body, const Motion& m, float dt) {
    // The centre of mass moves with the velocity, the body turns about it.
    const Vec3& w = body.AngularVelocity;
    Vec3 newCom = m.Com + body.Velocity * dt;
    Quat spin(0, w.x, w.y, w.z);
    Quat newRotation = glm::normalize(m.Rotation + spin * m.Rotation * (0.5f * dt));
    Quat turn = newRotation * glm::inverse(m.Rotation);
    body.GetTransform().SetPositionAndRotation(newCom - turn * (m.Com - m.Position), newRotation);
}

void BodySolver::UpdateSleep(RigidBody& body, float dt, const PhysicsSettings& settings) {
    // A body that stays slow while touching something for long enough sleeps.
    bool touching = false;
    for (const Contact& c : _contacts) touching = touching || c.Normal_ > 0;
    bool slow = glm::length(body.Velocity) < settings.SleepSpeed && glm::length(body.AngularVelocity) < settings.SleepSpeed;
    if (touching && slow) {
        body._slowFor += dt;
        if (body._slowFor >= settings.SleepDelay) FallAsleep(body);
    } else {
        body._slowFor = 0;
    }
}

Vec3 BodySolver::VelocityAt(const RigidBody& body, const Vec3& arm) {
    return body.Velocity + glm::cross(body.AngularVelocity, arm);
}

void BodySolver::ApplyImpulse(RigidBody& body, const Motion& m, const Vec3& impulse, const Vec3& arm) {
    body.Velocity += impulse * m.InvMass;
    body.AngularVelocity += m.InvInertia * glm::cross(arm, impulse);
}

float BodySolver::MassAlong(const Motion& m, const Vec3& arm, const Vec3& dir) {
    float k = m.InvMass + glm::dot(dir, glm::cross(m.InvInertia * glm::cross(arm, dir), arm));
    return k > 1e-12f ? 1.0f / k : 0.0f;
}

}  // namespace Engine
