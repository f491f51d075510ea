#pragma once
// The vertex passes in plain scalar code: the reference, built everywhere, and
// what a build without the vector passes slices with (the browser's among them).

#include "engine/mesh/slicer/VertexPasses.h"

namespace Engine::MeshSlicer::Detail {

struct ScalarPasses {
    /// As VertexPasses says, in the very order of the vector passes' lanes.
    static Distances Measure(const std::vector<Vec3>& positions, glm::dvec3 from, glm::dvec3 across, float* distance);
    /// As VertexPasses says, vertex by vertex.
    static std::array<uint32_t, 2> Settle(size_t count, float band, SliceScratch& scratch);
    /// Nothing to keep: the barrier only steers one compiler's vectorizer.
    static void InRegisters(uint32_t&, uint32_t&, uint32_t&) {}
};

static_assert(VertexPasses<ScalarPasses>);

}  // namespace Engine::MeshSlicer::Detail
