#include "engine/mesh/slicer/AddPieces.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "engine/mesh/slicer/PieceLists.h"

namespace Engine::MeshSlicer::Detail {
namespace {

// A corner of a piece of a split triangle: a source corner or the crossing of one
// of its edges. Corners on the plane carry their point of the outline.
struct Corner {
    uint32_t Vertex;    ///< the source vertex, or c_none for a crossing
    uint32_t Crossing;  ///< the crossing, for a corner that is one
    uint32_t Cap;       ///< its outline point, or c_none off the plane
    bool Crossed;       ///< a crossing (the same as Vertex == c_none, but known where the corner is made)
};

}  // namespace

template <bool Found>
void AddPieces(const Mesh& mesh, const float* distance, const glm::dvec3& n, Outline& outline, HullBuilder& upper,
               HullBuilder& lower, SliceScratch& scratch) {
    const auto& positions = mesh.Positions;
    auto& near = scratch.Near;
    auto& crossings = scratch.Crossings;
    const uint32_t* rep = scratch.Rep.data();
    const int8_t* side = scratch.Side.data();
    uint32_t* crossingsAt = scratch.CrossingsAt.data();
    // Worked out from the edge's representatives in a fixed order, so that every
    // triangle on the edge, and on its copies along a seam, gets the very same point.
    auto crossingOf = [&](uint32_t a, uint32_t b) {
        uint32_t low = std::min(a, b), high = std::max(a, b);
        for (uint32_t x = crossingsAt[low]; x != c_none; x = crossings[x].Next)
            if (crossings[x].High == high) return x;
        uint32_t rLow = rep[low], rHigh = rep[high];
        uint32_t lo = std::min(rLow, rHigh), hi = std::max(rLow, rHigh);
        double t = static_cast<double>(distance[lo]) / (static_cast<double>(distance[lo]) - distance[hi]);
        uint32_t point = outline.Register(lo, hi, [&] {
            glm::dvec3 from(positions[lo]);
            return Vec3(from + (glm::dvec3(positions[hi]) - from) * t);
        });
        auto made = static_cast<uint32_t>(crossings.size());
        crossings.push_back({low, high, static_cast<float>(lo == rLow ? t : 1 - t), point, crossingsAt[low],
                             {upper.Reserve(), lower.Reserve()}});
        crossingsAt[low] = made;
        return made;
    };
    auto pointOf = [&](const Corner& c) {
        return c.Cap != c_none ? (uint64_t{1} << 32) + c.Cap : static_cast<uint64_t>(rep[c.Vertex]);
    };
    // Pieces are kept for the fold check only when the outline merged points,
    // which is the only way a fold comes about (and the only way to the second pass).
    auto& pieces = scratch.Pieces;
    // A near triangle gives at most three outline edges (one lying in the plane).
    outline.Edges.resize(3 * near.size());
    size_t edges = 0;
    auto indexIn = [&](HullBuilder& hull, const Corner& c) VOREL_SLICER_ALWAYS_INLINE {
        return c.Crossed ? hull.Crossing(crossings[c.Crossing]) : hull.Vertex(c.Vertex);
    };
    PieceLists lists(upper, lower, scratch);
    // Inlined: a slice adds a few hundred pieces, and each is a handful of words.
    auto add = [&](bool toUpper, size_t s, const Corner& a, const Corner& b, const Corner& c) VOREL_SLICER_ALWAYS_INLINE {
        HullBuilder& hull = toUpper ? upper : lower;
        const size_t h = toUpper ? 0 : 1;
        // Before any point merged, corners of different making are different
        // points: only then can a piece lose its area, or fold onto another.
        if constexpr (Found) {
            auto same = [](const Corner& x, const Corner& y) { return x.Cap != c_none && x.Cap == y.Cap; };
            if (same(a, b) || same(b, c) || same(c, a)) return;
            std::array<uint64_t, 3> p{pointOf(a), pointOf(b), pointOf(c)};
            std::rotate(p.begin(), std::min_element(p.begin(), p.end()), p.end());
            bool reversed = p[2] < p[1];
            if (reversed) std::swap(p[1], p[2]);
            pieces.push_back({p, reversed, toUpper, static_cast<uint32_t>(s), lists.Filled(h)});
        }
        assert(lists.Filled(h) + 3 <= hull.Out->SubMeshes[s].size() && "a near triangle gives a hull two pieces at most");
        uint32_t* to = lists.Take(h, 3);
        to[0] = indexIn(hull, a);
        to[1] = indexIn(hull, b);
        to[2] = indexIn(hull, c);
        if (!toUpper) return;
        auto edge = [&](const Corner& x, const Corner& y) {
            if (x.Cap == c_none || y.Cap == c_none) return;
            assert(edges < outline.Edges.size());
            outline.Edges[edges++] = {x.Cap, y.Cap};
        };
        edge(a, b);
        edge(b, c);
        edge(c, a);
    };
    // The usual near triangle, its corners all settled, the lone one first (see
    // SplitWhole): made as the general case below makes it, less its asking. Its
    // corners are in their hulls already, so no copy is made.
    auto addSettled = [&](NearTriangle& tri, const uint32_t (&w)[3], bool loneUpper) VOREL_SLICER_ALWAYS_INLINE {
        const auto& v = tri.V;
        const uint32_t p = tri.Cross[0] = crossingOf(v[0], v[1]);
        const uint32_t q = tri.Cross[2] = crossingOf(v[2], v[0]);
        const EdgeCrossing &xp = crossings[p], &xq = crossings[q];
        lists.Use(tri.SubMesh);
        const size_t loneSide = loneUpper ? 0 : 1, other = 1 - loneSide;
        uint32_t* to = lists.Take(loneSide, 3);
        to[0] = w[0] & c_slotMask, to[1] = xp.Made[loneSide], to[2] = xq.Made[loneSide];
        const Vec3 &at = outline.Points[xp.Point], &aq = outline.Points[xq.Point];
        auto squared = [](const Vec3& x, const Vec3& y) { return glm::dot(x - y, x - y); };
        const bool viaB = squared(at, positions[v[2]]) <= squared(positions[v[1]], aq);
        PutQuad(lists.Take(other, 6), xp.Made[other], w[1] & c_slotMask, w[2] & c_slotMask, xq.Made[other], viaB);
        outline.Edges[edges++] = loneUpper ? std::pair{xp.Point, xq.Point} : std::pair{xq.Point, xp.Point};
    };

    const uint32_t* where = scratch.Where.data();
    // The side a corner's where word settled it on, 0 in the band.
    auto settledSide = [&](uint32_t w) { return (w & c_whereMask) == c_above ? 1 : ((w & c_whereMask) == c_below ? -1 : 0); };
    for (auto& tri : near) {
        const auto& v = tri.V;
        if constexpr (!Found) {
            uint32_t r[3] = {rep[v[0]], rep[v[1]], rep[v[2]]};
            if (r[0] == r[1] || r[1] == r[2] || r[2] == r[0]) {
                tri.Thin = true;
                continue;
            }
            const uint32_t w[3] = {where[v[0]], where[v[1]], where[v[2]]};
            const int lone = settledSide(w[0]);
            if (lone != 0 && settledSide(w[1]) == -lone && settledSide(w[2]) == -lone && side[v[0]] == lone &&
                side[v[1]] == -lone && side[v[2]] == -lone) {
                addSettled(tri, w, lone > 0);
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                uint32_t here = v[k], there = v[(k + 1) % 3];
                if (side[here] == 0) tri.Cap[k] = outline.Register(r[k], r[k], [&] { return positions[r[k]]; });
                if (side[here] * side[there] < 0) tri.Cross[k] = crossingOf(here, there);
            }
        } else if (tri.Thin) {
            continue;
        }
        int c[3] = {side[v[0]], side[v[1]], side[v[2]]};
        int above = (c[0] > 0) + (c[1] > 0) + (c[2] > 0);
        int below = (c[0] < 0) + (c[1] < 0) + (c[2] < 0);
        size_t s = tri.SubMesh;
        lists.Use(s);
        auto plain = [&](int k) { return Corner{v[k], c_none, tri.Cap[k], false}; };
        auto offPlane = [&](int k) { return Corner{v[k], c_none, c_none, false}; };
        auto cross = [&](int k) { return Corner{c_none, tri.Cross[k], crossings[tri.Cross[k]].Point, true}; };

        if (above == 0 || below == 0) {
            bool toUpper = above > 0;
            if (above == 0 && below == 0) {
                // Lying in the plane: it bounds the solid on the side its back faces.
                glm::dvec3 p0(positions[v[0]]), p1(positions[v[1]]), p2(positions[v[2]]);
                toUpper = glm::dot(glm::cross(p1 - p0, p2 - p0), n) < 0;
            }
            add(toUpper, s, plain(0), plain(1), plain(2));
            continue;
        }
        if (above + below == 2) {
            // One corner on the plane: two pieces, one each side.
            int z = c[0] == 0 ? 0 : (c[1] == 0 ? 1 : 2), a = (z + 1) % 3, b = (z + 2) % 3;
            Corner cz = plain(z), ca = offPlane(a), cb = offPlane(b), cp = cross(a);
            add(c[a] > 0, s, cz, ca, cp);
            add(c[b] > 0, s, cz, cp, cb);
            continue;
        }
        // One corner alone on its side: a triangle there, a quad on the other.
        int lone = c[0] == c[1] ? 2 : (c[0] == c[2] ? 1 : 0), a = (lone + 1) % 3, b = (lone + 2) % 3;
        Corner cl = offPlane(lone), ca = offPlane(a), cb = offPlane(b), cp = cross(lone), cq = cross(b);
        bool loneUpper = c[lone] > 0;
        add(loneUpper, s, cl, cp, cq);
        // The quad p, a, b, q is convex; split it along its shorter diagonal.
        const Vec3 &p = outline.Points[cp.Cap], &q = outline.Points[cq.Cap];
        auto squared = [](const Vec3& x, const Vec3& y) { return glm::dot(x - y, x - y); };
        const bool viaB = squared(p, positions[v[b]]) <= squared(positions[v[a]], q);
        if constexpr (Found) {
            if (viaB) {
                add(!loneUpper, s, cp, ca, cb);
                add(!loneUpper, s, cp, cb, cq);
            } else {
                add(!loneUpper, s, cp, ca, cq);
                add(!loneUpper, s, cq, ca, cb);
            }
        } else {
            HullBuilder& hull = loneUpper ? lower : upper;
            PutQuad(lists.Take(loneUpper ? 1 : 0, 6), indexIn(hull, cp), indexIn(hull, ca), indexIn(hull, cb),
                    indexIn(hull, cq), viaB);
            if (!loneUpper) outline.Edges[edges++] = {cq.Cap, cp.Cap};
        }
    }
    outline.Edges.resize(edges);
}

template void AddPieces<false>(const Mesh&, const float*, const glm::dvec3&, Outline&, HullBuilder&, HullBuilder&,
                               SliceScratch&);
template void AddPieces<true>(const Mesh&, const float*, const glm::dvec3&, Outline&, HullBuilder&, HullBuilder&,
                              SliceScratch&);

void Reposition(const Outline& outline, SliceScratch& scratch) {
    for (EdgeCrossing& x : scratch.Crossings) x.Point = outline.Point(x.Point);
    for (auto& tri : scratch.Near)
        for (auto& cap : tri.Cap)
            if (cap != c_none) cap = outline.Point(cap);
    scratch.TakeBackPieces();
}

}  // namespace Engine::MeshSlicer::Detail
