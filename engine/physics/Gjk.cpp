#include "engine/physics/Gjk.h"

#include <algorithm>
#include <limits>

namespace Engine {
namespace {

// ---- the direction search -------------------------------------------------------------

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


// ---- the distance search, for the rare shapes on which the one above cycles -------------

// The simplex is kept as the smallest set of support points whose hull holds
// the point nearest the origin; each step replaces it and returns that point.
struct NearSimplex {
    Vec3 P[4]{};
    int N = 0;
};

Vec3 OnSegment(NearSimplex& s) {
    Vec3 a = s.P[0], b = s.P[1];
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? -glm::dot(a, ab) / len2 : 0.0f;
    if (t <= 0) {
        s.N = 1;
        return a;
    }
    if (t >= 1) {
        s.P[0] = b;
        s.N = 1;
        return b;
    }
    return a + ab * t;
}

// The regions of a triangle as seen from the origin: corners, edges, face.
Vec3 OnTriangle(NearSimplex& s) {
    Vec3 a = s.P[0], b = s.P[1], c = s.P[2];
    Vec3 ab = b - a, ac = c - a;
    float d1 = -glm::dot(ab, a), d2 = -glm::dot(ac, a);
    if (d1 <= 0 && d2 <= 0) {
        s.N = 1;
        return a;
    }
    float d3 = -glm::dot(ab, b), d4 = -glm::dot(ac, b);
    if (d3 >= 0 && d4 <= d3) {
        s.P[0] = b;
        s.N = 1;
        return b;
    }
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        s.N = 2;
        return a + ab * (d1 / (d1 - d3));
    }
    float d5 = -glm::dot(ab, c), d6 = -glm::dot(ac, c);
    if (d6 >= 0 && d5 <= d6) {
        s.P[0] = c;
        s.N = 1;
        return c;
    }
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        s.P[1] = c;
        s.N = 2;
        return a + ac * (d2 / (d2 - d6));
    }
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        s.P[0] = b;
        s.P[1] = c;
        s.N = 2;
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    float sum = va + vb + vc;
    if (!(std::abs(sum) > 0)) {
        // A triangle without area: the nearest of its edges.
        NearSimplex best;
        Vec3 bestPoint(0);
        float bestDist = -1;
        const int edges[3][2] = {{0, 1}, {1, 2}, {0, 2}};
        for (auto& e : edges) {
            NearSimplex edge;
            edge.P[0] = s.P[e[0]];
            edge.P[1] = s.P[e[1]];
            edge.N = 2;
            Vec3 p = OnSegment(edge);
            if (bestDist < 0 || glm::dot(p, p) < bestDist) {
                bestDist = glm::dot(p, p);
                bestPoint = p;
                best = edge;
            }
        }
        s = best;
        return bestPoint;
    }
    return a + ab * (vb / sum) + ac * (vc / sum);
}

// Null when the origin lies inside the tetrahedron; otherwise the nearest of the
// faces that the origin lies outside of.
bool OnTetrahedron(NearSimplex& s, Vec3& nearest) {
    const int faces[4][4] = {{0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 3, 1}, {1, 2, 3, 0}};  // three corners, then the opposite one
    float volume = glm::dot(s.P[1] - s.P[0], glm::cross(s.P[2] - s.P[0], s.P[3] - s.P[0]));
    bool flat = std::abs(volume) <= 1e-12f * (1 + glm::dot(s.P[0], s.P[0]));
    bool outside = false;
    float bestDist = -1;
    NearSimplex best;
    for (auto& f : faces) {
        const Vec3 &a = s.P[f[0]], &b = s.P[f[1]], &c = s.P[f[2]], &d = s.P[f[3]];
        Vec3 n = glm::cross(b - a, c - a);
        float originSide = -glm::dot(n, a), cornerSide = glm::dot(n, d - a);
        // The origin is beyond this face when it lies on the other side from the opposite corner.
        if (!flat && originSide * cornerSide >= 0) continue;
        outside = true;
        NearSimplex face;
        face.P[0] = a;
        face.P[1] = b;
        face.P[2] = c;
        face.N = 3;
        Vec3 p = OnTriangle(face);
        if (bestDist < 0 || glm::dot(p, p) < bestDist) {
            bestDist = glm::dot(p, p);
            nearest = p;
            best = face;
        }
    }
    if (!outside) return false;
    s = best;
    return true;
}


bool DistanceSearch(const ConvexPiece& a, const ConvexPiece& b) {
    // v is the point of the simplex nearest the origin; each support point in -v
    // either proves a separating plane or brings v closer, so this search cannot
    // cycle. Where rounding stops it short, the volumes are within |v| of each other.
    auto support = [&](const Vec3& dir) { return a.Support(dir) - b.Support(-dir); };
    Vec3 v = a.AnyPoint() - b.AnyPoint();
    float scale = glm::dot(v, v);
    NearSimplex s;
    float last = std::numeric_limits<float>::max();
    for (int iteration = 0; iteration < 64; ++iteration) {
        float v2 = glm::dot(v, v);
        if (v2 <= 1e-12f * (1 + scale)) return true;  // the origin is on the simplex
        Vec3 w = support(-v);
        scale = std::max(scale, glm::dot(w, w));
        if (glm::dot(v, w) > 0) return false;  // a separating plane
        if (v2 >= last) return true;           // no nearer point within rounding: touching
        last = v2;
        s.P[s.N++] = w;
        switch (s.N) {
            case 1: v = w; break;
            case 2: v = OnSegment(s); break;
            case 3: v = OnTriangle(s); break;
            default:
                if (!OnTetrahedron(s, v)) return true;  // the origin is enclosed
        }
    }
    return true;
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
    // The simplex cycles (a few box pairs out of 100,000 do) or creeps towards a
    // touching contact of curved shapes: settle it by distance.
    return DistanceSearch(a, b);
}

}  // namespace Engine
