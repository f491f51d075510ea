#include "engine/physics/Gjk.h"

namespace Engine {
namespace {

struct Simplex {
    Vec3 P[4];  // the newest point last
    int N = 0;
};

bool Tiny(const Vec3& v) { return glm::dot(v, v) < 1e-14f; }

// The origin's region relative to segment (B, A), A newest: keeps the part of the
// simplex nearest the origin and aims the next search towards it.
bool Line(Simplex& s, Vec3& d) {
    Vec3 a = s.P[1], b = s.P[0];
    Vec3 ab = b - a, ao = -a;
    if (glm::dot(ab, ao) > 0) {
        d = glm::cross(glm::cross(ab, ao), ab);
        if (Tiny(d)) return true;  // the origin lies on the segment
    } else {
        s.P[0] = a;
        s.N = 1;
        d = ao;
    }
    return false;
}

bool Triangle(Simplex& s, Vec3& d) {
    Vec3 a = s.P[2], b = s.P[1], c = s.P[0];
    Vec3 ab = b - a, ac = c - a, ao = -a;
    Vec3 abc = glm::cross(ab, ac);
    if (glm::dot(glm::cross(abc, ac), ao) > 0) {
        if (glm::dot(ac, ao) > 0) {
            s.P[0] = c;
            s.P[1] = a;
            s.N = 2;
            d = glm::cross(glm::cross(ac, ao), ac);
            return Tiny(d);
        }
        s.P[0] = b;
        s.P[1] = a;
        s.N = 2;
        return Line(s, d);
    }
    if (glm::dot(glm::cross(ab, abc), ao) > 0) {
        s.P[0] = b;
        s.P[1] = a;
        s.N = 2;
        return Line(s, d);
    }
    float side = glm::dot(abc, ao);
    if (std::abs(side) < 1e-12f) return true;  // the origin lies in the triangle
    if (side > 0) {
        d = abc;
    } else {
        s.P[0] = b;
        s.P[1] = c;
        d = -abc;
    }
    return false;
}

bool Tetrahedron(Simplex& s, Vec3& d) {
    Vec3 a = s.P[3];
    Vec3 ao = -a;
    // The three faces through the newest point; the fourth one faces away from
    // the origin, since the search came from there.
    const int faces[3][3] = {{2, 1, 0}, {1, 0, 2}, {0, 2, 1}};  // the two other corners, then the corner opposite
    for (auto& f : faces) {
        Vec3 b = s.P[f[0]], c = s.P[f[1]], opposite = s.P[f[2]];
        Vec3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, opposite - a) > 0) n = -n;
        if (glm::dot(n, ao) > 0) {
            s.P[0] = c;
            s.P[1] = b;
            s.P[2] = a;
            s.N = 3;
            return Triangle(s, d);
        }
    }
    return true;
}

bool Advance(Simplex& s, Vec3& d) {
    switch (s.N) {
        case 2: return Line(s, d);
        case 3: return Triangle(s, d);
        case 4: return Tetrahedron(s, d);
        default: return false;
    }
}

}  // namespace

bool Gjk::Intersect(const ConvexPiece& a, const ConvexPiece& b) {
    auto support = [&](const Vec3& dir) { return a.Support(dir) - b.Support(-dir); };
    Vec3 d = b.AnyPoint() - a.AnyPoint();
    if (Tiny(d)) d = Vec3(1, 0, 0);
    Simplex s;
    s.P[0] = support(d);
    s.N = 1;
    d = -s.P[0];
    for (int iteration = 0; iteration < 64; ++iteration) {
        if (Tiny(d)) return true;  // the origin is on the simplex
        Vec3 p = support(d);
        if (glm::dot(p, d) < 0) return false;  // the difference ends before the origin
        s.P[s.N++] = p;
        if (Advance(s, d)) return true;
    }
    // Curved shapes can creep towards a touching contact without settling; by
    // then the volumes are within rounding of each other.
    return true;
}

}  // namespace Engine
