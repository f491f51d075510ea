#pragma once
// Where the pieces of near triangles go in the hulls' index lists.

#include <array>
#include <cstdint>

#include "engine/mesh/slicer/HullBuilder.h"
#include "engine/mesh/slicer/SliceScratch.h"

namespace Engine::MeshSlicer::Detail {

/// The lists of one sub-mesh in both hulls (0 the upper, 1 the lower) and how far
/// each is filled, looked up once for each run of near triangles of one sub-mesh.
class PieceLists {
public:
    PieceLists(HullBuilder& upper, HullBuilder& lower, SliceScratch& scratch) : _hulls{&upper, &lower}, _scratch(scratch) {}

    /// The lists of sub-mesh `subMesh` from now on.
    void Use(size_t subMesh) {
        if (subMesh == _current) return;
        _current = subMesh;
        for (size_t h = 0; h < 2; ++h) {
            _lists[h] = _hulls[h]->Out->SubMeshes[subMesh].data();
            _filled[h] = &_scratch.Filled[h][subMesh];
        }
    }
    /// How far a hull's list is filled.
    uint32_t Filled(size_t hull) const { return *_filled[hull]; }
    /// The next `count` indices of a hull's list, which moves on past them.
    uint32_t* Take(size_t hull, uint32_t count) {
        uint32_t* to = _lists[hull] + *_filled[hull];
        *_filled[hull] += count;
        return to;
    }

private:
    std::array<HullBuilder*, 2> _hulls;
    SliceScratch& _scratch;
    size_t _current = c_none;
    std::array<uint32_t*, 2> _lists{}, _filled{};
};

/// The convex quad p, a, b, q as two triangles at `to`, along its diagonal from p
/// to b or from a to q: by selects, either being as likely. Its one edge on the
/// plane, from q to p, is in the one or the other.
inline void PutQuad(uint32_t* to, uint32_t p, uint32_t a, uint32_t b, uint32_t q, bool viaB) {
    to[0] = p, to[1] = a, to[2] = viaB ? b : q;
    to[3] = viaB ? p : q, to[4] = viaB ? b : a, to[5] = viaB ? q : b;
}

}  // namespace Engine::MeshSlicer::Detail
