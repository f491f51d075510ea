#pragma once
// Exact ray tests against the primitive volumes. Directions are unit length, so
// a ray parameter is a distance; each returns the entry distance and normal.

#include "engine/core/Math.h"

namespace Engine {

class RayTests {
public:
    /// Ray against a sphere; a ray starting inside hits at distance 0 with the normal facing back along it.
    static bool Sphere(const Vec3& origin, const Vec3& dir, const Vec3& center, float radius, float maxDistance,
                       float& distance, Vec3& normal);
    /// Ray against a capsule (segment a-b swept by radius).
    static bool Capsule(const Vec3& origin, const Vec3& dir, const Vec3& a, const Vec3& b, float radius,
                        float maxDistance, float& distance, Vec3& normal);
    /// Ray against a triangle from either side: t along the ray and the weights of corners b and c.
    static bool Triangle(const Vec3& origin, const Vec3& dir, const Vec3& a, const Vec3& b, const Vec3& c, float maxT,
                         float& t, float& u, float& v);
    /// The point of a segment closest to p.
    static Vec3 ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b);
    /// The point of a triangle closest to p.
    static Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);
};

}  // namespace Engine
