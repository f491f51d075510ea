#pragma once
// A capsule collider: a segment along one local axis swept by a radius. Height
// is the full length, caps included; the radius follows the larger of the two
// other scale axes.

#include "engine/physics/Collider.h"

namespace Engine {

class CapsuleCollider : public Collider {
public:
    Vec3 Center{0};       ///< local units, from the owner's origin
    float Radius = 0.5f;  ///< local units
    float Height = 2;     ///< local units, end to end
    int Direction = 1;    ///< the local axis it lies along: 0 = X, 1 = Y, 2 = Z

    static void Fields(FieldList& f) {
        Collider::Fields(f);
        f.Add("Center", &CapsuleCollider::Center);
        f.Add("Radius", &CapsuleCollider::Radius);
        f.Add("Height", &CapsuleCollider::Height);
        f.Add("Direction", &CapsuleCollider::Direction);
    }

    /// The segment's ends and the radius in world space for a pose.
    void WorldCapsule(const Mat4& toWorld, Vec3& a, Vec3& b, float& radius) const;

    Aabb BoundsAt(const Mat4& toWorld) const override;
    bool ConvexAt(const Mat4& toWorld, ConvexPiece& out) const override;
    bool RaycastAt(const Mat4& toWorld, const Vec3& origin, const Vec3& direction, float maxDistance,
                   RaycastHit& hit) const override;
    void ContactFeaturesAt(const Mat4& toWorld, std::vector<Vec4>& out) const override;
    Vec3 LocalCenter() const override { return Center; }
    Vec3 LocalHalfSize() const override;
    ShapeState Shape() const override { return {Vec4(Center, Radius), Vec4(Height, static_cast<float>(Direction), 0, 0)}; }
};

}  // namespace Engine
