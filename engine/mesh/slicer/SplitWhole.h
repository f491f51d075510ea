#pragma once
// The sort of whole triangles: the pass over every triangle of the mesh.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/mesh/slicer/NearPlaneRecords.h"
#include "engine/mesh/slicer/VertexPasses.h"

namespace Engine::MeshSlicer::Detail {

/// Sorts one sub-mesh's triangles: those with every corner settled on one side
/// go to the end of that hull's list (`toUp`, `toDown`) as they are, the rest are
/// listed as near, turned to the corner alone on its side. Each is written to one
/// list (the lower one's when it belongs to neither), and only the list it belongs
/// to moves on. `banded` is set when a near triangle has a corner in the band
/// around the plane. Gives where both lists have got to.
template <VertexPasses Passes>
VOREL_SLICER_NOINLINE std::pair<uint32_t*, uint32_t*> SplitWhole(const std::vector<uint32_t>& list, uint32_t subMesh,
                                                                 const uint32_t* where, uint32_t* toUp,
                                                                 uint32_t* toDown, std::vector<NearTriangle>& near,
                                                                 bool& banded) {
    const uint32_t* idx = list.data();
    const uint32_t* const end = idx + list.size() / 3 * 3;
    for (; idx != end; idx += 3) {
        uint32_t a = where[idx[0]], b = where[idx[1]], c = where[idx[2]];
        const uint32_t all = (a | b | c) & c_whereMask;
        // A whole triangle's corners all have the where bits it goes by: taking
        // those away leaves their places.
        a ^= all, b ^= all, c ^= all;
        Passes::InRegisters(a, b, c);
        bool isUp = all == c_above;
        uint32_t* to = isUp ? toUp : toDown;
        to[0] = a, to[1] = b, to[2] = c;
        toUp += isUp ? 3 : 0;
        toDown += all == c_below ? 3 : 0;
        if (all == c_nearPlane) {
            // Turned (a turn keeps the triangle) so that the corner alone on its
            // side comes first, while the where words are at hand. Past the
            // exclusive or, a corner above has the top bit set, and one below or
            // in the band has not; by which lie above (one bit each), the lone
            // one. None or all three above means a corner in the band, and such
            // a triangle stays as it is.
            static constexpr uint8_t c_loneOf[8] = {0, 0, 1, 2, 2, 1, 0, 0};
            static constexpr uint8_t c_turned[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
            const auto& turn = c_turned[c_loneOf[a >> 31 | (b >> 31) << 1 | (c >> 31) << 2]];
            near.push_back({{idx[turn[0]], idx[turn[1]], idx[turn[2]]}, subMesh});
            // Both where bits set (none left): in the band.
            banded |= !(a & c_whereMask) | !(b & c_whereMask) | !(c & c_whereMask);
        }
    }
    return {toUp, toDown};
}

}  // namespace Engine::MeshSlicer::Detail
