#pragma once
// The base of every collider. Physics reports contacts between colliders to the
// components on their objects (OnTriggerEnter / OnTriggerExit). A collider takes
// part in physics while it is enabled and its object is active in the world's scene.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Aabb.h"
#include "engine/physics/ConvexPiece.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class RigidBody;

/// What a collider's world bounds depend on besides its owner's pose. Physics keeps
/// the bounds of a collider that does not move until this changes, so a shape's
/// fields may be edited at any time without telling anyone.
struct ShapeState {
    Vec4 A{0}, B{0};               ///< the shape's own numbers (centre, size, radius...)
    const void* Source = nullptr;  ///< shared data the shape reads (a mesh)
    uint64_t Version = 0;          ///< changes when that data may have changed

    bool operator==(const ShapeState& o) const { return A == o.A && B == o.B && Source == o.Source && Version == o.Version; }
};

class Collider : public Component {
public:
    bool IsTrigger = false;  ///< reports contacts and blocks nothing

    static void Fields(FieldList& f) { f.Add("IsTrigger", &Collider::IsTrigger); }

    /// The rigid body that moves this collider: on its object or the nearest parent; null when static.
    RigidBody* AttachedRigidBody() const;
    /// The physics layer of the owner (0..31).
    int Layer() const { return Owner().Layer; }
    /// World bounds at the owner's current pose.
    Aabb Bounds() const { return BoundsAt(GetTransform().LocalToWorld()); }

    // ---- shape, evaluated at a given world pose of the owner (sweeps pass earlier poses) ----
    /// Bounds of the shape when the owner's local-to-world matrix is `toWorld`.
    virtual Aabb BoundsAt(const Mat4& toWorld) const;
    /// The shape as one convex volume; false for shapes that are not (a concave mesh) or are empty.
    virtual bool ConvexAt(const Mat4& toWorld, ConvexPiece& out) const;
    /// Calls visit for each convex piece of the shape that may meet `region` (world space):
    /// the shape itself, or the triangles of a concave mesh.
    virtual void PiecesAt(const Mat4& toWorld, const Aabb& region, const std::function<void(const ConvexPiece&)>& visit) const;
    /// The closest hit of a ray (unit direction) within maxDistance; fills every field of `hit` but Collider.
    virtual bool RaycastAt(const Mat4& toWorld, const Vec3& origin, const Vec3& direction, float maxDistance,
                           RaycastHit& hit) const;
    /// Where this shape carries contacts when a body moves it: world points with a radius each.
    virtual void ContactFeaturesAt(const Mat4& toWorld, std::vector<Vec4>& out) const;
    /// The centre of the volume in the owner's local space (for a body's centre of mass).
    virtual Vec3 LocalCenter() const { return Vec3(0); }
    /// Half the size of the volume's local bounds (for a body's inertia).
    virtual Vec3 LocalHalfSize() const { return Vec3(0); }
    /// The numbers BoundsAt reads besides the pose.
    virtual ShapeState Shape() const { return {}; }

    /// True when the two colliders' volumes share a point at the given poses.
    static bool Overlap(const Collider& a, const Mat4& aToWorld, const Collider& b, const Mat4& bToWorld);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
