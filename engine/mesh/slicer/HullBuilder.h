#pragma once
// One hull as it fills. Its settled vertices go over in bulk when it is
// finished; the corners it makes on the way are numbered after them.

#include <cstdint>
#include <memory>

#include "engine/mesh/Mesh.h"
#include "engine/mesh/slicer/NearPlaneRecords.h"
#include "engine/mesh/slicer/SliceScratch.h"

namespace Engine::MeshSlicer::Detail {

class HullBuilder {
public:
    /// Hull `which` (0 the upper, 1 the lower) of `source`, with `subMeshes`
    /// empty lists and `settled` source vertices settled on its side.
    HullBuilder(const Mesh& source, size_t subMeshes, SliceScratch& scratch, size_t which, uint32_t settled);

    /// Source vertex `v` in this hull: its settled place, or a copy made on first use.
    uint32_t Vertex(uint32_t v) {
        uint32_t where = _scratch.Where[v];
        if ((where & c_whereMask) == _where) return where & c_slotMask;
        // Only corners of near triangles get here, and each of those is touched.
        uint32_t& made = _scratch.Late[_which][v];
        if (made == c_none) made = Copy(v);
        return made;
    }
    /// The corner crossing `x` made in this hull.
    uint32_t Crossing(const EdgeCrossing& x) const { return x.Made[_which]; }

    /// Room for `count` new corners, to be set later: the first one's index.
    uint32_t Reserve(uint32_t count = 1) { return _settled + _new.Make(count); }
    /// The last `count` corners reserved, unused after all.
    void GiveBack(uint32_t count) { _new.Count -= count; }
    /// The new corners' arrays from `index` (reserved) on.
    CornerArrays CornersFrom(uint32_t index) { return _new.From(index - _settled); }
    /// The first new corner's index.
    uint32_t FirstNew() const { return _settled; }

    /// The vertex arrays: the settled vertices in order, then the new corners.
    std::unique_ptr<Mesh> Finish();

    std::unique_ptr<Mesh> Out;  ///< the hull; its index lists are filled in place

private:
    VOREL_SLICER_NOINLINE uint32_t Copy(uint32_t v);

    const Mesh& _source;
    SliceScratch& _scratch;
    size_t _which;  ///< 0 for the upper hull, 1 for the lower
    uint32_t _where;
    uint32_t _settled;
    NewCorners& _new;
};

}  // namespace Engine::MeshSlicer::Detail
