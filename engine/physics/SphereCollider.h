#pragma once
// A sphere collider. Under a non-uniform scale it stays a sphere, sized by the
// largest scale axis.

#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
public:
    Vec3 Center{0};      ///< local units, from the owner's origin
    float Radius = 0.5f;  ///< local units

    static void Fields(FieldList& f) {
        Collider::Fields(f);
        f.Add("Center", &SphereCollider::Center);
        f.Add("Radius", &SphereCollider::Radius);
    }

    /// Centre and radius in world space for a pose.
    void WorldSphere(const Mat4& toWorld, Vec3& center, float& radius) const;

    Aabb BoundsAt(const Mat4& toWorld) const override;
    bool ConvexAt(const Mat4& toWorld, ConvexPiece& out) const override;
    bool RaycastAt(const Mat4& toWorld, const Vec3& origin, const Vec3& direction, float maxDistance,
                   RaycastHit& hit) const override;
    void ContactFeaturesAt(const Mat4& toWorld, std::vector<Vec4>& out) const override;
    Vec3 LocalCenter() const override { return Center; }
    Vec3 LocalHalfSize() const override { return Vec3(std::abs(Radius)); }
    ShapeState Shape() const override { return {Vec4(Center, Radius)}; }
};

}  // namespace Engine
