#include "engine/mesh/slicer/GuessedCut.h"

#include <algorithm>
#include <cassert>

#include "engine/mesh/slicer/ClosePairs.h"
#include "engine/mesh/slicer/PieceLists.h"
#include "engine/mesh/slicer/SectionLoops.h"

namespace Engine::MeshSlicer::Detail {

void AddGuessedPieces(const Mesh& mesh, const float* distance, Outline& outline, HullBuilder& upper, HullBuilder& lower,
                      SliceScratch& scratch) {
    const Vec3* const positions = mesh.Positions.data();
    const uint32_t* const where = scratch.Where.data();
    uint32_t* const crossingsAt = scratch.CrossingsAt.data();
    const NearTriangle* const near = scratch.Near.data();
    const size_t nearCount = scratch.Near.size();
    // Room in both hulls for the corners of as many crossings as the near
    // triangles could make (two each), given back once the count is known:
    // crossing k is point k and corner k of the room in each hull.
    const auto most = static_cast<uint32_t>(2 * nearCount);
    auto& crossings = scratch.Crossings;
    auto& points = outline.Points;
    assert(crossings.empty() && points.empty() && "a guess starts the outline");
    // Pushed within the room kept here, so that they stay where they are.
    crossings.reserve(most);
    points.reserve(most);
    const EdgeCrossing* const made = crossings.data();
    const Vec3* const at = points.data();
    const uint32_t bases[2] = {upper.Reserve(most), lower.Reserve(most)};
    uint32_t count = 0;
    // Inlined: a call for each of a slice's hundred or so edges cost more than
    // finding most of them.
    auto crossingOf = [&](uint32_t a, uint32_t b) VOREL_SLICER_ALWAYS_INLINE {
        const uint32_t low = std::min(a, b), high = std::max(a, b);
        for (uint32_t x = crossingsAt[low]; x != c_none; x = made[x].Next)
            if (made[x].High == high) return x;
        const double d = distance[low], t = d / (d - static_cast<double>(distance[high]));
        const glm::dvec3 from(positions[low]);
        points.push_back(Vec3(from + (glm::dvec3(positions[high]) - from) * t));
        crossings.push_back(
            {low, high, static_cast<float>(t), count, crossingsAt[low], {bases[0] + count, bases[1] + count}});
        crossingsAt[low] = count;
        return count++;
    };
    outline.Edges.resize(nearCount);
    auto* const edges = outline.Edges.data();
    PieceLists lists(upper, lower, scratch);
    auto isUp = [](uint32_t w) { return (w & c_whereMask) == c_above; };
    for (size_t i = 0; i < nearCount; ++i) {
        const NearTriangle& tri = near[i];
        lists.Use(tri.SubMesh);
        // The lone corner comes first (see SplitWhole), and the crossings are
        // made in the order of the triangle's edges, as the general pass makes
        // them: p's edge (lone to a) first, then q's (b to lone).
        const uint32_t l = tri.V[0], a = tri.V[1], b = tri.V[2];
        const uint32_t p = crossingOf(l, a);
        const uint32_t q = crossingOf(l, b);
        const uint32_t wl = where[l];
        const size_t loneSide = isUp(wl) ? 0 : 1, other = 1 - loneSide;
        uint32_t* to = lists.Take(loneSide, 3);
        to[0] = wl & c_slotMask, to[1] = bases[loneSide] + p, to[2] = bases[loneSide] + q;
        // The quad p, a, b, q, split along its shorter diagonal.
        auto squared = [](const Vec3& x, const Vec3& y) { return glm::dot(x - y, x - y); };
        const bool viaB = squared(at[p], positions[b]) <= squared(positions[a], at[q]);
        PutQuad(lists.Take(other, 6), bases[other] + p, where[a] & c_slotMask, where[b] & c_slotMask, bases[other] + q,
                viaB);
        // The upper hull's edge on the plane: p to q on the lone piece, q to p on the quad.
        edges[i] = loneSide == 0 ? std::pair{p, q} : std::pair{q, p};
    }
    upper.GiveBack(most - count);
    lower.GiveBack(most - count);
}

bool ChainGuessedOutline(const std::vector<Vec3>& positions, double radius, const glm::dvec3& along, Outline& outline,
                         std::vector<std::vector<uint32_t>>& loops, SliceScratch& scratch) {
    const auto& points = outline.Points;
    const auto count = static_cast<uint32_t>(points.size());
    if (!LinkEdges(outline.Edges, count, scratch)) return false;
    auto& next = scratch.NextPoint;
    auto& previous = scratch.PreviousPoint;
    auto& ends = scratch.Ends;
    ends.clear();
    for (uint32_t p = 0; p < count; ++p)
        if (ChainEnd(scratch, p)) ends.push_back(p);
    if (!ends.empty()) {
        ClosePairs(ends.size(), [&](size_t i) -> const Vec3& { return points[ends[i]]; }, along, radius, scratch);
        // Every end in a pair, and (checked as they join) none in two.
        if (2 * scratch.Close.size() != ends.size()) return false;
        auto& crossings = scratch.Crossings;
        auto close = [&](uint32_t a, uint32_t b) {
            return glm::distance(glm::dvec3(positions[a]), glm::dvec3(positions[b])) <= radius;
        };
        for (auto [i, j] : scratch.Close) {
            const uint32_t later = ends[i], earlier = ends[j];  // the ends are listed in order
            const EdgeCrossing &x = crossings[later], &y = crossings[earlier];
            const bool copies = (close(x.Low, y.Low) && close(x.High, y.High)) || (close(x.Low, y.High) && close(x.High, y.Low));
            const bool laterStarts = previous[later] == c_none;
            if (!copies || !ChainEnd(scratch, later) || !ChainEnd(scratch, earlier) ||
                laterStarts == (previous[earlier] == c_none))
                return false;
            if (laterStarts) {
                next[earlier] = next[later];
                previous[next[later]] = earlier;
                next[later] = c_none;
            } else {
                next[previous[later]] = earlier;
                previous[earlier] = previous[later];
                previous[later] = c_none;
            }
            crossings[later].Point = earlier;
        }
    }
    const double reach = radius * radius;
    const Vec3* const at = points.data();
    return FollowLoops(count, loops, scratch, [at, reach](uint32_t a, uint32_t b) {
        const glm::dvec3 side = glm::dvec3(at[b]) - glm::dvec3(at[a]);
        return glm::dot(side, side) > reach;
    });
}

bool NoCrowds(const Outline& outline, double radius, const glm::dvec3& along, SliceScratch& scratch) {
    const auto& points = outline.Points;
    ClosePairs(points.size(), [&](size_t c) -> const Vec3& { return points[c]; }, along, radius, scratch);
    for (auto [later, earlier] : scratch.Close)
        if (scratch.Crossings[later].Point != earlier) return false;
    return true;
}

void Restart(Outline& outline, SliceScratch& scratch) {
    scratch.ClearOutline();
    for (auto& tri : scratch.Near) {
        tri.Thin = false;
        tri.Cap.fill(c_none);
        tri.Cross.fill(c_none);
    }
    scratch.TakeBackPieces();
    outline.Merged = false;
}

}  // namespace Engine::MeshSlicer::Detail
