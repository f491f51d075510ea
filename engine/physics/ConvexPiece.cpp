/*
 * Describes convex volumes through one question: which point lies farthest in a given direction.
 * The factories fill only the fields their kind needs, and Support and AnyPoint choose by kind
 * which to read. All answers are in world space.
 */
#include "engine/physics/ConvexPiece.h"

namespace Engine {
namespace {
// A zero direction gives no offset instead of dividing by zero.
Vec3 Along(const Vec3& direction, float radius) {
    float len = glm::length(direction);
    return len > 1e-12f ? direction * (radius / len) : Vec3(0);
}
}  // namespace

ConvexPiece ConvexPiece::Sphere(const Vec3& center, float radius) {
    ConvexPiece p;
    p.Shape = Kind::Sphere;
    p.Center = center;
    p.Radius = radius;
    return p;
}

ConvexPiece ConvexPiece::Box(const Vec3& center, const Vec3& halfX, const Vec3& halfY, const Vec3& halfZ) {
    ConvexPiece p;
    p.Shape = Kind::Box;
    p.Center = center;
    p.HalfAxes[0] = halfX;
    p.HalfAxes[1] = halfY;
    p.HalfAxes[2] = halfZ;
    return p;
}

ConvexPiece ConvexPiece::Capsule(const Vec3& a, const Vec3& b, float radius) {
    ConvexPiece p;
    p.Shape = Kind::Capsule;
    p.Corners[0] = a;
    p.Corners[1] = b;
    p.Radius = radius;
    return p;
}

ConvexPiece ConvexPiece::Triangle(const Vec3& a, const Vec3& b, const Vec3& c) {
    ConvexPiece p;
    p.Shape = Kind::Triangle;
    p.Corners[0] = a;
    p.Corners[1] = b;
    p.Corners[2] = c;
    return p;
}

// Only the address of the points is kept, so the vector must outlive the piece and must not be
// empty when the piece is queried.
ConvexPiece ConvexPiece::Hull(const std::vector<Vec3>& points, const Mat4& toWorld) {
    ConvexPiece p;
    p.Shape = Kind::Points;
    p.Points = &points;
    p.ToWorld = toWorld;
    return p;
}

// The direction need not be unit length: the other kinds compare only dot products, and Along
// rescales it for round shapes.
Vec3 ConvexPiece::Support(const Vec3& d) const {
    switch (Shape) {
        case Kind::Sphere: return Center + Along(d, Radius);
        case Kind::Box: {
            Vec3 s = Center;
            // Each half axis is added with the sign that points along d. Halves (1,0,0), (0,2,0),
            // (0,0,3) and d = (1,-1,0) give the centre plus (1,-2,3). Since the sign is chosen
            // here, half axes may point either way.
            for (const Vec3& h : HalfAxes) s += glm::dot(h, d) >= 0 ? h : -h;
            return s;
        }
        case Kind::Capsule: {
            const Vec3& end = glm::dot(Corners[1] - Corners[0], d) >= 0 ? Corners[1] : Corners[0];
            return end + Along(d, Radius);
        }
        case Kind::Triangle: {
            float da = glm::dot(Corners[0], d), db = glm::dot(Corners[1], d), dc = glm::dot(Corners[2], d);
            // On a tie the earlier corner wins; either is a valid farthest point.
            if (da >= db && da >= dc) return Corners[0];
            return db >= dc ? Corners[1] : Corners[2];
        }
        case Kind::Points: {
            // The farthest point of M p along d is the farthest p along M^T d.
            Vec3 local = glm::transpose(glm::mat3(ToWorld)) * d;
            const Vec3* best = &(*Points)[0];
            float bestDot = glm::dot(*best, local);
            for (const Vec3& p : *Points) {
                float v = glm::dot(p, local);
                if (v > bestDot) {
                    bestDot = v;
                    best = &p;
                }
            }
            return Vec3(ToWorld * Vec4(*best, 1));
        }
    }
    return Center;
}

// Returns some point of the volume, not always its middle: for a point set it is simply the first
// point.
Vec3 ConvexPiece::AnyPoint() const {
    switch (Shape) {
        case Kind::Sphere:
        case Kind::Box: return Center;
        case Kind::Capsule: return (Corners[0] + Corners[1]) * 0.5f;
        case Kind::Triangle: return (Corners[0] + Corners[1] + Corners[2]) / 3.0f;
        case Kind::Points: return Vec3(ToWorld * Vec4((*Points)[0], 1));
    }
    return Center;
}

}  // namespace Engine
