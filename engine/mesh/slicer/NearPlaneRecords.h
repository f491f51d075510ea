#pragma once
// The records a slice keeps of what lies near the plane: the crossings of the
// source's edges, the outline's candidate points, the triangles near the plane
// and the pieces they are cut into.

#include <array>
#include <cstdint>
#include <tuple>

#include "engine/mesh/slicer/SlicerBasics.h"

namespace Engine::MeshSlicer::Detail {

/// Where a source edge crosses the plane, and the new corner it gives each hull.
/// The triangles on both sides of a smooth edge share it; those of a seam or a
/// crease have edges of their own.
struct EdgeCrossing {
    uint32_t Low, High;  ///< the edge's source vertices, Low < High
    float Share;         ///< of the way from Low to High
    uint32_t Point;      ///< its point of the outline (its candidate until the outline is resolved)
    uint32_t Next;       ///< the next crossing listed at Low
    std::array<uint32_t, 2> Made{c_none, c_none};  ///< its vertex in the upper and the lower hull
};

/// A point of the outline before crowds merge, keyed by what made it: a corner on
/// the plane (low == high) or the crossing of the edge between two welded
/// vertices, both by their representatives. It is listed at the lower one.
struct Candidate {
    uint32_t High;
    uint32_t Next;  ///< the next candidate listed at the same lower representative
};

/// A triangle with a corner near the plane, and where the outline meets it.
struct NearTriangle {
    std::array<uint32_t, 3> V;
    uint32_t SubMesh;
    bool Thin = false;                                      ///< two corners welded into one: its neighbours close over it
    std::array<uint32_t, 3> Cap{c_none, c_none, c_none};    ///< corner k's outline point, when it lies on the plane
    std::array<uint32_t, 3> Cross{c_none, c_none, c_none};  ///< the crossing of edge k (corner k to k + 1)
};

/// A piece of a near triangle as it went into a hull: its corners as points (an
/// outline point, or the welded representative of a source corner), turned so
/// that the least comes first and the other two in order, with the winding kept
/// aside, and where its indices are.
struct Piece {
    std::array<uint64_t, 3> Points;
    bool Reversed;  ///< the last two points were swapped to order them
    bool Upper;
    uint32_t SubMesh;
    uint32_t Offset;  ///< of its first index in the hull's sub-mesh

    /// By hull, then points, then winding: a fold's two pieces end up side by side.
    bool operator<(const Piece& o) const {
        return std::tie(Upper, Points, Reversed) < std::tie(o.Upper, o.Points, o.Reversed);
    }
};

}  // namespace Engine::MeshSlicer::Detail
