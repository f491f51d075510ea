#pragma once
// The passes over every vertex of the mesh: its distances from the plane and
// its bounds (Measure), each vertex settled on its side (Settle), and the
// register barrier that the sort of whole triangles (SplitWhole) takes. All
// else runs only near the plane. A set of passes is a type with these three as
// static functions; every set gives the very same results.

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
