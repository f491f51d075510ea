#pragma once
// The section's loops, chained from the upper hull's open edges on the plane:
// the cap fills them.

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/mesh/slicer/SliceScratch.h"

namespace Engine::MeshSlicer::Detail {

/// The upper hull's open edges, after the edges it has twice over (a face lying in
/// the plane next to another) cancel out: sorted, in `scratch.Open`, and
/// `scratch.OpenFrom` says where those leaving each point begin. They bound the
/// cut counter-clockwise seen from the normal's side.
void OpenEdges(const std::vector<std::pair<uint32_t, uint32_t>>& edges, size_t points, SliceScratch& scratch);

/// Each outline point's next and previous point along `edges` (c_none where it
/// has none), in the scratch. False for a point with two edges leaving it or two
/// arriving.
bool LinkEdges(const std::vector<std::pair<uint32_t, uint32_t>>& edges, size_t points, SliceScratch& scratch);

/// Whether linked point `p` ends or starts a chain: it has one edge, not two.
inline bool ChainEnd(const SliceScratch& scratch, uint32_t p) {
    return (scratch.NextPoint[p] == c_none) != (scratch.PreviousPoint[p] == c_none);
}

/// Follows the linked edges round into loops, each begun at its first point, and
/// passes over points on no edge. False, with no loop made, where a chain does
/// not close, where `sideFits(a, b)` refuses an edge, or for a loop of fewer
/// than three points (two are an edge and its reverse, which cancel).
template <class SideFits>
bool FollowLoops(size_t points, std::vector<std::vector<uint32_t>>& loops, SliceScratch& scratch, SideFits&& sideFits) {
    // Through plain pointers: the marks are bytes, which may alias anything, and
    // through the vectors every step would load their arrays again.
    const uint32_t* const next = scratch.NextPoint.data();
    scratch.Walked.assign(points, 0);
    char* const walked = scratch.Walked.data();
    scratch.Walk.resize(points);  // no loop is longer
    uint32_t* const loop = scratch.Walk.data();
    auto giveUp = [&] {
        loops.clear();
        return false;
    };
    for (uint32_t start = 0; start < points; ++start) {
        if (walked[start] || next[start] == c_none) continue;
        uint32_t length = 0, at = start;
        do {
            const uint32_t to = next[at];
            if (to == c_none || walked[at] || !sideFits(at, to)) return giveUp();
            walked[at] = 1;
            loop[length++] = at;
            at = to;
        } while (at != start);
        if (length < 3) return giveUp();
        loops.emplace_back(loop, loop + length);
    }
    return true;
}

/// The usual section, chained straight from the outline's edges: every point has
/// one edge leaving it and one arriving, and no edge has its reverse beside it,
/// so each loop just follows the edges round (points on no edge at all, where the
/// plane only touches a corner, are passed over). The loops start and run as
/// Loops would make them. False, with nothing made, for any other section: a
/// point with two edges leaving it or arriving, one that edges arrive at and
/// none leave (or the other way round), or a loop of two points.
bool SimpleLoops(const std::vector<std::pair<uint32_t, uint32_t>>& edges, size_t points,
                 std::vector<std::vector<uint32_t>>& loops, SliceScratch& scratch);

/// Chains the open edges that OpenEdges listed into closed loops. Where loops
/// touch at a point (two pieces of the section meeting at a corner) the walk
/// takes the sharpest left turn, which keeps each loop around one piece. A chain
/// that does not close is dropped.
std::vector<std::vector<uint32_t>> Loops(const std::vector<glm::dvec2>& points, SliceScratch& scratch);

}  // namespace Engine::MeshSlicer::Detail
