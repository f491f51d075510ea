#pragma once
// The vertex passes written with GCC's and Clang's vector types (SSE on a
// desktop, NEON on a phone), where the compiler left plain loops as scalar code.
// Built only where the build asks for them (VOREL_SLICER_SIMD).

#include "engine/mesh/slicer/VertexPasses.h"

namespace Engine::MeshSlicer::Detail {

struct VectorPasses {
    /// As VertexPasses says, two vertices at a time.
    static Distances Measure(const std::vector<Vec3>& positions, glm::dvec3 from, glm::dvec3 across, float* distance);
    /// As VertexPasses says, four vertices at a time.
    static std::array<uint32_t, 2> Settle(size_t count, float band, SliceScratch& scratch);
    /// Keeps values just worked out in general registers for the stores that
    /// follow. GCC's straight-line vectorizer would pack two of three
    /// neighbouring stores into one vector store, and the moves and shuffles
    /// into the vector register cost more than the store they save.
    static void InRegisters(uint32_t& a, uint32_t& b, uint32_t& c) { asm("" : "+r"(a), "+r"(b), "+r"(c)); }
};

static_assert(VertexPasses<VectorPasses>);

}  // namespace Engine::MeshSlicer::Detail
