/*
 * Answers bounds, convex volume, ray and contact queries for a box under whatever owner matrix is
 * passed in. The ray test brings the ray into local space, while the others carry the box out to
 * the world. Nothing is cached, so each call reads the current Center and Size.
 */
#include "engine/physics/BoxCollider.h"

namespace Engine {

Aabb BoxCollider::BoundsAt(const Mat4& toWorld) const {
    return Aabb::FromCenterExtents(Center, LocalHalfSize()).Transformed(toWorld);
}

bool BoxCollider::ConvexAt(const Mat4& toWorld, ConvexPiece& out) const {
    Vec3 h = Size * 0.5f;
    out = ConvexPiece::Box(Vec3(toWorld * Vec4(Center, 1)), Vec3(toWorld[0]) * h.x, Vec3(toWorld[1]) * h.y,
                           Vec3(toWorld[2]) * h.z);
    return true;
}

bool BoxCollider::RaycastAt(const Mat4& toWorld, const Vec3& origin, const Vec3& direction, float maxDistance,
                            RaycastHit& hit) const {
    // In the box's own space the box is axis-aligned; the ray parameter stays a
    // world distance because the direction is carried over without normalising.
    Mat4 toLocal = glm::inverse(toWorld);
    Vec3 o(toLocal * Vec4(origin, 1));
    Vec3 d(toLocal * Vec4(direction, 0));
    Vec3 lo = Center - LocalHalfSize(), hi = Center + LocalHalfSize();
    float t0 = 0, t1 = maxDistance;
    int axis = -1;
    float sign = 0;
    for (int a = 0; a < 3; ++a) {
        if (std::abs(d[a]) < 1e-12f) {
            if (o[a] < lo[a] || o[a] > hi[a]) return false;
            continue;
        }
        // Entry and exit distances for one pair of faces. From -3 towards +1 with faces at -1 and
        // 1 they are 2 and 4. A negative direction swaps them, and the ray then enters by the high
        // face. The box is hit while the latest entry stays before the earliest exit.
        float n = (lo[a] - o[a]) / d[a], f = (hi[a] - o[a]) / d[a];
        float enterSign = -1;
        if (n > f) {
            std::swap(n, f);
            enterSign = 1;
        }
        if (n > t0) {
            t0 = n;
            axis = a;
            sign = enterSign;
        }
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    if (axis < 0) return false;  // starts inside: the box does not stop it
    hit.Distance = t0;
    hit.Point = origin + direction * t0;
    Vec3 local(0);
    local[axis] = sign;
    // The inverse transpose keeps the normal perpendicular to the face under uneven scale.
    hit.Normal = glm::normalize(glm::transpose(glm::mat3(toLocal)) * local);
    return true;
}

void BoxCollider::ContactFeaturesAt(const Mat4& toWorld, std::vector<Vec4>& out) const {
    Vec3 h = Size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose the signs: 5 gives +x, -y, +z.
        Vec3 corner = Center + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        out.emplace_back(Vec3(toWorld * Vec4(corner, 1)), 0.0f);
    }
}

}  // namespace Engine
