/*
 * Solves rays against spheres, capsules and triangles in closed form, and finds the nearest point
 * on a segment or triangle. The capsule test builds on the others: ClosestOnSegment rules out a
 * start inside, then the side and a Sphere call at each end compete for the nearest entry. No
 * state is kept between calls. Outputs may be written even when a test fails, so read them only
 * after it returns true.
 */
#include "engine/physics/RayTests.h"

#include <cmath>
#include <initializer_list>

namespace Engine {

bool RayTests::Sphere(const Vec3& origin, const Vec3& dir, const Vec3& center, float radius, float maxDistance,
                      float& distance, Vec3& normal) {
    Vec3 m = origin - center;
    float c = glm::dot(m, m) - radius * radius;
    if (c < 0) return false;  // starts inside
    float b = glm::dot(m, dir);
    // The start is outside or on the surface here, so a positive b means the ray points away. From
    // (0,0,-5) along +z at a unit sphere around the origin, c = 24, b = -5, disc = 1 and t = 4.
    if (b > 0) return false;
    float disc = b * b - c;
    if (disc < 0) return false;
    float t = -b - std::sqrt(disc);
    if (t > maxDistance) return false;
    distance = t < 0 ? 0 : t;
    normal = glm::normalize(origin + dir * distance - center);
    return true;
}

bool RayTests::Capsule(const Vec3& origin, const Vec3& dir, const Vec3& a, const Vec3& b, float radius,
                       float maxDistance, float& distance, Vec3& normal) {
    Vec3 axis = b - a;
    float len = glm::length(axis);
    if (len < 1e-6f) return Sphere(origin, dir, a, radius, maxDistance, distance, normal);
    Vec3 n = axis / len;
    Vec3 closest = ClosestOnSegment(origin, a, b);
    if (glm::dot(origin - closest, origin - closest) < radius * radius) return false;  // starts inside
    bool hit = false;
    float best = maxDistance;
    // The side: the infinite cylinder, kept where it lies between the end caps.
    Vec3 m = origin - a;
    Vec3 dPerp = dir - n * glm::dot(dir, n);
    Vec3 mPerp = m - n * glm::dot(m, n);
    float qa = glm::dot(dPerp, dPerp);
    // qa is the squared sine of the angle between ray and axis. Near zero the ray runs along the
    // axis and can only enter through an end cap, so the division by qa is skipped.
    if (qa > 1e-12f) {
        float qb = glm::dot(mPerp, dPerp);
        float qc = glm::dot(mPerp, mPerp) - radius * radius;
        float disc = qb * qb - qa * qc;
        if (disc >= 0) {
            float t = (-qb - std::sqrt(disc)) / qa;
            float along = glm::dot(m + dir * t, n);
            if (t >= 0 && t <= best && along >= 0 && along <= len) {
                best = t;
                Vec3 p = origin + dir * t;
                normal = glm::normalize(p - (a + n * along));
                hit = true;
            }
        }
    }
    for (const Vec3& end : {a, b}) {
        float t;
        Vec3 cap;
        // Passing best as the limit drops a cap beyond the nearest hit so far; on a tie the
        // earlier normal stays.
        if (Sphere(origin, dir, end, radius, best, t, cap) && (!hit || t < best)) {
            best = t;
            normal = cap;
            hit = true;
        }
    }
    distance = best;
    return hit;
}

bool RayTests::Triangle(const Vec3& origin, const Vec3& dir, const Vec3& a, const Vec3& b, const Vec3& c, float maxT,
                        float& t, float& u, float& v) {
    Vec3 e1 = b - a, e2 = c - a;
    Vec3 p = glm::cross(dir, e2);
    float det = glm::dot(e1, p);
    // Near zero, the ray is parallel to the plane or the triangle has no area. The sign is ignored
    // so that both sides can be hit.
    if (std::abs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    Vec3 s = origin - a;
    u = glm::dot(s, p) * inv;
    if (u < 0 || u > 1) return false;
    Vec3 q = glm::cross(s, e1);
    v = glm::dot(dir, q) * inv;
    if (v < 0 || u + v > 1) return false;
    t = glm::dot(e2, q) * inv;
    return t >= 0 && t <= maxT;
}

Vec3 RayTests::ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    if (len2 < 1e-12f) return a;
    float t = glm::dot(p - a, ab) / len2;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + ab * t;
}

Vec3 RayTests::ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    // By regions of the triangle: corners, edges, then the face.
    Vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vec3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vec3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // The three values are unscaled corner weights. With a (0,0,0), b (4,0,0), c (0,4,0) and p
    // (1,1,3), va = 128 and vb = vc = 64, giving (1,1,0).
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace Engine
