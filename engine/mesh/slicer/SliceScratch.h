#pragma once
// What a slice needs besides its two hulls, kept by each thread from one slice
// to the next: a slice of a small mesh would otherwise spend more on allocating
// and clearing its tables than on cutting.

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Math.h"
#include "engine/mesh/slicer/NearPlaneRecords.h"
#include "engine/mesh/slicer/NewCorners.h"

namespace Engine::MeshSlicer::Detail {

/// The per-vertex tables of the second group hold c_none outside a slice; a
/// slice sets them only for the corners of triangles near the plane, lists those
/// in `Touched` (or, on the guess, which fills only the crossings' lists, finds
/// them as the crossings' lower corners) and puts them back when it ends.
/// Look-ups near the plane go through them (short lists hung on a vertex) rather
/// than through a hash table: a slice of a small mesh makes a few hundred.
struct SliceScratch {
    std::vector<float> Distance;
    std::vector<uint32_t> Where;  ///< where each vertex lies, and its place (c_above and the rest)
    std::vector<int8_t> Side;     ///< the side after welding, for corners of near triangles
    /// The settled vertices of each hull as runs of consecutive ones (the first
    /// one, and its place in the hull), so that they go over in bulk copies.
    std::array<std::vector<std::pair<uint32_t, uint32_t>>, 2> Runs;
    std::array<std::vector<uint32_t>, 2> Whole;  ///< a sub-mesh's whole triangles for each hull, as they are found
    /// How far each hull's sub-meshes are filled: their lists have room for the
    /// pieces of their near triangles past that, and are cut back at the end.
    std::array<std::vector<uint32_t>, 2> Filled;
    /// Where each sub-mesh's whole triangles went in `Whole`, how many each hull
    /// got, and how many of its triangles are near.
    struct SortedSubMesh {
        size_t Offset = 0;
        std::array<uint32_t, 2> WholeIndices{};
        size_t Near = 0;
    };
    std::vector<SortedSubMesh> Sorted;

    std::vector<uint32_t> Rep;                  ///< welded vertex -> its representative
    std::array<std::vector<uint32_t>, 2> Late;  ///< near vertex -> its copy in the upper, lower hull
    std::vector<uint32_t> CrossingsAt;          ///< source vertex -> the first crossing listed at it
    std::vector<uint32_t> CandidatesAt;         ///< representative -> the first candidate listed at it
    std::vector<uint32_t> Touched;              ///< the corners of near triangles, in the order first met
    std::vector<uint32_t> CopyTable;            ///< the weld's table of positions, by their bits
    std::vector<uint32_t> FirstCopy, Firsts;    ///< touched corner -> its first exact copy; the firsts

    std::vector<NearTriangle> Near;
    std::vector<EdgeCrossing> Crossings;
    std::vector<Candidate> Candidates;
    std::vector<uint64_t> Along;
    std::vector<std::pair<uint32_t, uint32_t>> Close;
    std::vector<uint32_t> Parent, FinalIds;
    std::vector<Vec3> Points;
    std::vector<std::pair<uint32_t, uint32_t>> Edges, Grouped, Open;
    std::vector<uint32_t> GroupFrom, Cursor, OpenFrom;
    std::vector<char> Walked;
    std::vector<uint32_t> Walk, NextPoint, PreviousPoint, Ends;
    std::vector<Piece> Pieces;
    std::vector<glm::dvec2> Flat;
    std::vector<std::vector<uint32_t>> Loops;
    std::vector<uint32_t> Cap, CapSlot, CapUsed;
    /// Candidates of the outline to be one point whatever their distance, as
    /// (later, earlier): where the outline folded over itself (see Unfold.h).
    std::vector<std::pair<uint32_t, uint32_t>> Forced;
    std::array<NewCorners, 2> New;

    /// Sizes the per-vertex tables for a mesh of `vertices` vertices.
    void Begin(size_t vertices);
    /// Each hull's lists back to their whole triangles, the room for pieces empty again.
    void TakeBackPieces();
    /// The outline's crossings (and their lists at their lower corners), points
    /// and edges gone, and the corners made in the hulls with them.
    void ClearOutline();
    /// The copies of touched corners made in the hulls, and the outline's
    /// candidates listed at them, gone; the corners stay touched, with their
    /// representatives and sides.
    void TakeBackCorners();
    /// Back to the state between slices, keeping the room.
    void End();
};

/// Hands the thread's scratch to one slice and tidies it whichever way the slice
/// ends. A slice within a slice (none today) gets a scratch of its own.
class ScratchLease {
public:
    ScratchLease();
    ~ScratchLease();
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    /// The scratch this slice may use until the lease ends.
    SliceScratch& operator*() const { return *_scratch; }

private:
    std::unique_ptr<SliceScratch> _own;
    SliceScratch* _scratch = nullptr;
    bool* _busy = nullptr;
};

}  // namespace Engine::MeshSlicer::Detail
