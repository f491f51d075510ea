#pragma once
// What a ray cast reports about the closest surface it met.

#include "engine/core/Math.h"

namespace Engine {

class Collider;
class RigidBody;
class Transform;

struct RaycastHit {
    Vec3 Point{0};           ///< world position of the hit
    Vec3 Normal{0};          ///< unit surface normal at the hit, facing the ray's origin side
    float Distance = 0;      ///< world units from the ray's origin
    int TriangleIndex = -1;  ///< mesh colliders: the triangle in the mesh's combined index list; else -1
    Vec3 Barycentric{0};     ///< mesh colliders: weights of the triangle's three corners
    Vec2 TextureCoord{0};    ///< mesh colliders: the first UV set at the hit (zero without one)
    Vec2 TextureCoord2{0};   ///< mesh colliders: the second UV set at the hit (zero without one)
    Engine::Collider* Collider = nullptr;  ///< the collider hit; valid until objects are destroyed

    /// The rigid body moving the hit collider, or null for a static one.
    Engine::RigidBody* RigidBody() const;
    /// The hit rigid body's transform, or the collider's when it has none.
    Engine::Transform* Transform() const;
};

}  // namespace Engine
