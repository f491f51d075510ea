/*
 * Reduces the capsule to a world-space segment and a radius, then builds bounds, convex piece, ray
 * hit and contact features from them. WorldCapsule is the common first step, which keeps those
 * four in agreement about the shape. LocalHalfSize works from the local fields alone.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/physics/RayTests.h"

namespace Engine {
namespace {
// A direction outside 0 to 2 falls back to Y, so it can safely index matrix columns.
int AxisOf(int direction) { return direction < 0 || direction > 2 ? 1 : direction; }
}  // namespace

void CapsuleCollider::WorldCapsule(const Mat4& toWorld, Vec3& a, Vec3& b, float& radius) const {
    int axis = AxisOf(Direction);
    Vec3 along(toWorld[axis]);
    float axisScale = glm::length(along);
    float side = std::max(glm::length(Vec3(toWorld[(axis + 1) % 3])), glm::length(Vec3(toWorld[(axis + 2) % 3])));
    radius = std::abs(Radius) * side;
    // Height includes the caps. At unit scale, height 2 and radius 0.5 leave 0.5 on each side of
    // the centre. If the caps use up the whole height the segment shrinks to a point and the shape
    // is a sphere.
    float half = std::max(0.0f, std::abs(Height) * axisScale * 0.5f - radius);
    Vec3 unit = axisScale > 1e-12f ? along / axisScale : Vec3(0);
    Vec3 c(toWorld * Vec4(Center, 1));
    a = c - unit * half;
    b = c + unit * half;
}

Vec3 CapsuleCollider::LocalHalfSize() const {
    Vec3 h(std::abs(Radius));
    // Never less than the radius, matching the sphere that a too short capsule becomes.
    h[AxisOf(Direction)] = std::max(std::abs(Radius), std::abs(Height) * 0.5f);
    return h;
}

Aabb CapsuleCollider::BoundsAt(const Mat4& toWorld) const {
    Vec3 a, b;
    float r;
    WorldCapsule(toWorld, a, b, r);
    Aabb box{glm::min(a, b) - Vec3(r), glm::max(a, b) + Vec3(r)};
    return box;
}

bool CapsuleCollider::ConvexAt(const Mat4& toWorld, ConvexPiece& out) const {
    Vec3 a, b;
    float r;
    WorldCapsule(toWorld, a, b, r);
    out = ConvexPiece::Capsule(a, b, r);
    return true;
}

bool CapsuleCollider::RaycastAt(const Mat4& toWorld, const Vec3& origin, const Vec3& direction, float maxDistance,
                                RaycastHit& hit) const {
    Vec3 a, b;
    float r;
    WorldCapsule(toWorld, a, b, r);
    if (!RayTests::Capsule(origin, direction, a, b, r, maxDistance, hit.Distance, hit.Normal)) return false;
    hit.Point = origin + direction * hit.Distance;
    return true;
}

void CapsuleCollider::ContactFeaturesAt(const Mat4& toWorld, std::vector<Vec4>& out) const {
    Vec3 a, b;
    float r;
    WorldCapsule(toWorld, a, b, r);
    out.emplace_back(a, r);
    out.emplace_back(b, r);
}

}  // namespace Engine
