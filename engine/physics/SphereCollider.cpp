/*
 * Turns the local sphere into a world-space centre and radius through WorldSphere, then answers
 * bounds, convex, ray and contact queries from that pair. The pose is an argument throughout, so a
 * query can ask about a pose other than the current one.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/physics/RayTests.h"

namespace Engine {

void SphereCollider::WorldSphere(const Mat4& toWorld, Vec3& center, float& radius) const {
    center = Vec3(toWorld * Vec4(Center, 1));
    // The longest axis sets the scale, so the shape stays round under uneven scaling: lengths 1, 2
    // and 3 turn a Radius of 0.5 into 1.5.
    float scale = std::max({glm::length(Vec3(toWorld[0])), glm::length(Vec3(toWorld[1])), glm::length(Vec3(toWorld[2]))});
    radius = std::abs(Radius) * scale;
}

Aabb SphereCollider::BoundsAt(const Mat4& toWorld) const {
    Vec3 c;
    float r;
    WorldSphere(toWorld, c, r);
    return Aabb::FromCenterExtents(c, Vec3(r));
}

bool SphereCollider::ConvexAt(const Mat4& toWorld, ConvexPiece& out) const {
    Vec3 c;
    float r;
    WorldSphere(toWorld, c, r);
    out = ConvexPiece::Sphere(c, r);
    return true;
}

bool SphereCollider::RaycastAt(const Mat4& toWorld, const Vec3& origin, const Vec3& direction, float maxDistance,
                               RaycastHit& hit) const {
    Vec3 c;
    float r;
    WorldSphere(toWorld, c, r);
    if (!RayTests::Sphere(origin, direction, c, r, maxDistance, hit.Distance, hit.Normal)) return false;
    hit.Point = origin + direction * hit.Distance;
    return true;
}

void SphereCollider::ContactFeaturesAt(const Mat4& toWorld, std::vector<Vec4>& out) const {
    Vec3 c;
    float r;
    WorldSphere(toWorld, c, r);
    out.emplace_back(c, r);
}

}  // namespace Engine
