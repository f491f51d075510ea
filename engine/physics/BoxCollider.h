#pragma once
// A box collider: an oriented box in the owner's local space, scaled with it.

#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
public:
    Vec3 Center{0};  ///< local units, from the owner's origin
    Vec3 Size{1};    ///< local units, full edge lengths

    static void Fields(FieldList& f) {
        Collider::Fields(f);
        f.Add("Center", &BoxCollider::Center);
        f.Add("Size", &BoxCollider::Size);
    }

    Aabb BoundsAt(const Mat4& toWorld) const override;
    bool ConvexAt(const Mat4& toWorld, ConvexPiece& out) const override;
    bool RaycastAt(const Mat4& toWorld, const Vec3& origin, const Vec3& direction, float maxDistance,
                   RaycastHit& hit) const override;
    void ContactFeaturesAt(const Mat4& toWorld, std::vector<Vec4>& out) const override;
    Vec3 LocalCenter() const override { return Center; }
    Vec3 LocalHalfSize() const override { return glm::abs(Size) * 0.5f; }
    ShapeState Shape() const override { return {Vec4(Center, 0), Vec4(Size, 0)}; }
};

}  // namespace Engine
