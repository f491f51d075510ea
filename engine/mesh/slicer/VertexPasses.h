#pragma once
// The passes over every vertex of the mesh: its distances from the plane and
// its bounds (Measure), each vertex settled on its side (Settle), and the
// register barrier that the sort of whole triangles (SplitWhole) takes. All
// else runs only near the plane. A set of passes is a type with these three as
// static functions; every set gives the very same results.

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Math.h"
#include "engine/mesh/slicer/SliceScratch.h"

namespace Engine::MeshSlicer::Detail {

/// What the pass over the vertices finds: the range of the distances, whether
/// one is no number at all, and the bounds of the positions.
struct Distances {
    double Lowest, Highest;
    bool Unknown;
    Vec3 Least, Most;
};

/// Each lane's running values of Measure: the even vertices' in the first, the
/// odd ones' in the second, as the vector pass takes two vertices at a time.
struct MeasureLanes {
    double Lowest[2], Highest[2], Sum[2];
};

/// How every Measure ends, so that all sets find the very same values: the last
/// vertex of an odd count taken into the first lane (its distance worked out as
/// the lanes work theirs), then the lanes' ranges put together in one order. `v`
/// is that vertex (or `positions.size()`); `least` and `most` are the lanes'
/// bounds put together.
inline Distances FinishMeasure(const std::vector<Vec3>& positions, size_t v, const glm::dvec3& across, double offset,
                               float* distance, MeasureLanes lanes, Vec3 least, Vec3 most) {
    if (v < positions.size()) {
        const Vec3& last = positions[v];
        least = glm::min(least, last);
        most = glm::max(most, last);
        const double d = static_cast<double>(last.x) * across.x + static_cast<double>(last.y) * across.y +
                         static_cast<double>(last.z) * across.z - offset;
        lanes.Lowest[0] = std::min(lanes.Lowest[0], d);
        lanes.Highest[0] = std::max(lanes.Highest[0], d);
        lanes.Sum[0] += d;
        distance[v] = static_cast<float>(d);
    }
    const double total = lanes.Sum[0] + lanes.Sum[1];
    return {std::min(lanes.Lowest[0], lanes.Lowest[1]), std::max(lanes.Highest[0], lanes.Highest[1]), total != total,
            least, most};
}

/// A set of vertex passes:
/// - Measure(positions, from, across, distance): each vertex's signed distance
///   from the plane through `from` across unit `across`, worked out in double
///   precision as p.n - from.n and kept in single in `distance`, and the bounds
///   of the positions (not empty);
/// - Settle(count, band, scratch): each vertex's where word in `scratch.Where`
///   by its distance in `scratch.Distance` (its side and place in its hull, or
///   near the plane: within `band` of it), the hulls' runs of settled vertices in
///   `scratch.Runs`, and how many each hull has settled;
/// - InRegisters(a, b, c): keeps three words just worked out where they are for
///   the stores that follow (or does nothing).
template <class P>
concept VertexPasses = requires(const std::vector<Vec3>& positions, glm::dvec3 point, float* distance, SliceScratch& scratch,
                                uint32_t& word) {
    { P::Measure(positions, point, point, distance) } -> std::same_as<Distances>;
    { P::Settle(size_t{}, float{}, scratch) } -> std::same_as<std::array<uint32_t, 2>>;
    P::InRegisters(word, word, word);
};

}  // namespace Engine::MeshSlicer::Detail
