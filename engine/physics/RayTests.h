#pragma once
// Exact ray tests against the primitive volumes. Directions are unit length, so
// a ray parameter is a distance; each returns the entry distance and normal. As
// in the common engines, a ray that starts inside a volume does not hit it: a
// laser or painter standing inside a trigger still finds the floor beyond.

#include "engine/core/Math.h"

namespace Engine {

class RayTests {
public:
    /// Ray against a sphere; none for a ray that starts inside.
    static bool Sphere(const Vec3& origin, const Vec3& dir, const Vec3& center, float radius, float maxDistance,
                       float& distance, Vec3& normal);
    /// Ray against a capsule (segment a-b swept by radius); none for a ray that starts inside.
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
