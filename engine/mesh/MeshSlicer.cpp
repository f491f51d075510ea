#include "engine/mesh/MeshSlicer.h"

// The slice in its steps: measure the mesh against the plane, sort the whole
// triangles into the hulls, cut the ones near the plane along the outline, close
// the cap. Each step's stages live in engine/mesh/slicer/, a file each.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/mesh/PolygonTriangulator.h"
#include "engine/mesh/slicer/AddCap.h"
#include "engine/mesh/slicer/AddPieces.h"
#include "engine/mesh/slicer/BuildPasses.h"
#include "engine/mesh/slicer/GuessedCut.h"
#include "engine/mesh/slicer/HullBuilder.h"
#include "engine/mesh/slicer/Outline.h"
#include "engine/mesh/slicer/PlaceCrossings.h"
#include "engine/mesh/slicer/RemoveFolds.h"
#include "engine/mesh/slicer/SectionLoops.h"
#include "engine/mesh/slicer/SliceScratch.h"
#include "engine/mesh/slicer/SliceWith.h"
#include "engine/mesh/slicer/SplitWhole.h"
#include "engine/mesh/slicer/Unfold.h"
#include "engine/mesh/slicer/Weld.h"

namespace Engine::MeshSlicer {
namespace Detail {
namespace {

// The plane of a slice, and the axes in it that the cap is laid out on.
struct CutPlane {
    glm::dvec3 Origin;
    glm::dvec3 Normal;  ///< unit length
    glm::dvec3 U, V;    ///< in the plane, U, V and the normal right-handed
    glm::dvec3 Along;   ///< between U and V, askew to both: points near the plane are sorted along it
};

// How near counts as one place, by the mesh's size.
struct Tolerance {
    double WeldRadius;  ///< two positions closer than this are one point
    double OnPlane;     ///< a corner closer than this to the plane lies on it

    // The band around the plane, wide enough that all copies of one point fall
    // in it together: corners in it are judged after welding, by their representative.
    float Band() const { return static_cast<float>(OnPlane + 2 * WeldRadius); }
};

// The two hulls as they fill, and whether a near triangle has a corner in the band.
struct SortedHulls {
    HullBuilder Upper, Lower;
    bool Banded = false;
};

// The section of the solid as the steps near the plane find it.
struct Section {
    explicit Section(SliceScratch& scratch) : Line(scratch), Loops(scratch.Loops), Cap(scratch.Cap), Flat(scratch.Flat) {
        Loops.clear();
        Cap.clear();
    }

    Outline Line;                               // the outline: points on the plane, and edges between them
    std::vector<std::vector<uint32_t>>& Loops;  // the outline's loops, once chained
    std::vector<uint32_t>& Cap;                 // the cap's triangles, once filled
    // The outline laid into the plane (U, V), for the cap. Its points, kept in
    // single precision, are known to within the weld radius, and the cap's fill is told so.
    std::vector<glm::dvec2>& Flat;
    bool Guessed = false;    // the near pass was the guess's, whose points are not the welded pass's candidates
    bool Chained = false;    // the loops are made
    bool Filled = false;     // so are the cap's triangles
    bool LoopsOnce = true;   // loops followed edge by edge pass each point once; those walked round touching pieces may not
};

// Whether the mesh can be sliced at all: it has triangles, is valid, and its
// vertices' places fit beside the where bits of a word.
bool Sliceable(const Mesh& mesh) {
    return mesh.TriangleCount() != 0 && mesh.IsValid() && mesh.VertexCount() <= c_slotMask;
}

// The plane through `point` across `normal`; nothing for a normal of no length
// or a plane that is not finite.
std::optional<CutPlane> PlaneOf(const Vec3& point, const Vec3& normal) {
    glm::dvec3 n(normal);
    const double length = glm::length(n);
    if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
    n /= length;
    const glm::dvec3 origin(point);
    if (!std::isfinite(glm::dot(origin, origin))) return std::nullopt;
    const glm::dvec3 helper = std::abs(n.x) < 0.6 ? glm::dvec3(1, 0, 0) : glm::dvec3(0, 1, 0);
    const glm::dvec3 u = glm::normalize(glm::cross(n, helper));
    const glm::dvec3 v = glm::cross(n, u);
    return CutPlane{origin, n, u, v, 0.8 * u + 0.6 * v};
}

// The tolerances from what the vertex pass found: the mesh's extent for the
// plane's, its largest coordinate for the weld radius, since rounding grows
// with the coordinates. Nothing where a position is not finite or the plane
// does not cross the mesh.
std::optional<Tolerance> ToleranceOf(const Distances& found) {
    const glm::dvec3 least(found.Least), most(found.Most);
    const glm::dvec3 magnitude = glm::max(glm::abs(least), glm::abs(most));
    const double weldRadius = c_weldShare * std::max({magnitude.x, magnitude.y, magnitude.z});
    const double onPlane = std::max(c_planeShare * glm::length(most - least), 4 * weldRadius);
    if (!(weldRadius > 0) || !std::isfinite(onPlane)) return std::nullopt;
    if (found.Unknown || found.Highest <= onPlane || found.Lowest >= -onPlane) return std::nullopt;
    return Tolerance{weldRadius, onPlane};
}

// Step 1: each vertex's distance from the plane, and the tolerances.
template <VertexPasses Passes>
std::optional<Tolerance> MeasureMesh(const Mesh& mesh, const CutPlane& plane, SliceScratch& scratch) {
    scratch.Begin(mesh.VertexCount());
    return ToleranceOf(Passes::Measure(mesh.Positions, plane.Origin, plane.Normal, scratch.Distance.data()));
}

// Every sub-mesh's triangles sorted, one after another into the scratch, so
// that each hull's list can then be given its room at once; whether a near
// triangle has a corner in the band.
template <VertexPasses Passes>
bool SplitSubMeshes(const Mesh& mesh, size_t subMeshCount, SliceScratch& scratch) {
    size_t total = 0;
    for (auto& list : mesh.SubMeshes) total += list.size() + 3;
    for (auto& whole : scratch.Whole)
        if (whole.size() < total) whole.resize(total);
    auto& near = scratch.Near;
    auto& sorted = scratch.Sorted;
    sorted.assign(subMeshCount, {});
    bool banded = false;
    for (size_t s = 0, offset = 0; s < mesh.SubMeshes.size(); offset += mesh.SubMeshes[s].size() + 3, ++s) {
        uint32_t* const upStart = scratch.Whole[0].data() + offset;
        uint32_t* const downStart = scratch.Whole[1].data() + offset;
        const size_t nearBefore = near.size();
        auto [toUp, toDown] = SplitWhole<Passes>(mesh.SubMeshes[s], static_cast<uint32_t>(s), scratch.Where.data(),
                                                 upStart, downStart, near, banded);
        sorted[s] = {offset, {static_cast<uint32_t>(toUp - upStart), static_cast<uint32_t>(toDown - downStart)},
                     near.size() - nearBefore};
    }
    return banded;
}

// Each hull's lists: their whole triangles, and room for the pieces of their
// near triangles (two a hull each at most), and in the cap's sub-mesh for about
// as many cap triangles as there are near ones, which a cap seldom passes.
void GiveListsRoom(SortedHulls& hulls, size_t capIndex, SliceScratch& scratch) {
    const auto& sorted = scratch.Sorted;
    const size_t nearTotal = scratch.Near.size();
    for (size_t h = 0; h < 2; ++h) {
        HullBuilder& hull = h == 0 ? hulls.Upper : hulls.Lower;
        scratch.Filled[h].resize(sorted.size());
        for (size_t s = 0; s < sorted.size(); ++s) {
            const auto& [offset, counts, nearCount] = sorted[s];
            const size_t room = 6 * nearCount + (s == capIndex ? 3 * nearTotal : 0);
            auto& out = hull.Out->SubMeshes[s];
            const uint32_t* start = scratch.Whole[h].data() + offset;
            out.reserve(counts[h] + room);
            out.assign(start, start + counts[h]);
            out.resize(counts[h] + 6 * nearCount);
            scratch.Filled[h][s] = counts[h];
        }
    }
}

// Step 2: the vertices clearly on one side settled at once, and the triangles
// with every corner settled on one side put in that hull as they are; the rest
// are listed as near.
template <VertexPasses Passes>
SortedHulls SortWholeTriangles(const Mesh& mesh, const Tolerance& tolerance, size_t capIndex, SliceScratch& scratch) {
    const auto settled = Passes::Settle(mesh.VertexCount(), tolerance.Band(), scratch);
    const size_t subMeshCount = std::max(mesh.SubMeshes.size(), capIndex + 1);
    SortedHulls hulls{HullBuilder(mesh, subMeshCount, scratch, 0, settled[0]),
                      HullBuilder(mesh, subMeshCount, scratch, 1, settled[1])};
    hulls.Banded = SplitSubMeshes<Passes>(mesh, subMeshCount, scratch);
    GiveListsRoom(hulls, capIndex, scratch);
    return hulls;
}

// The outline laid into the plane.
void LayFlat(Section& section, const CutPlane& plane) {
    const auto& points = section.Line.Points;
    section.Flat.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const glm::dvec3 d = glm::dvec3(points[i]) - plane.Origin;
        section.Flat[i] = {glm::dot(d, plane.U), glm::dot(d, plane.V)};
    }
}

// The near pass on the guess, and whether the guess stands: else it is taken back.
bool CutOnGuess(const Mesh& mesh, const CutPlane& plane, const Tolerance& tolerance, SortedHulls& hulls,
                Section& section, SliceScratch& scratch) {
    AddGuessedPieces(mesh, scratch.Distance.data(), section.Line, hulls.Upper, hulls.Lower, scratch);
    bool holds = ChainGuessedOutline(mesh.Positions, tolerance.WeldRadius, plane.Along, section.Line, section.Loops, scratch);
    if (holds) {
        LayFlat(section, plane);
        section.Filled = section.Loops.size() == 1 &&
                         PolygonTriangulator::FillConvex(section.Flat, section.Loops[0], section.Cap, tolerance.WeldRadius);
        holds = section.Filled || NoCrowds(section.Line, tolerance.WeldRadius, plane.Along, scratch);
    }
    if (!holds) {
        section.Loops.clear();
        Restart(section.Line, scratch);
    }
    return holds;
}

// The welded outline chained and its cap filled straight away, when it is one
// loop, every side longer than the weld radius, and convex: as for the guess's
// convex cap, no two of its points can then crowd. False, with nothing made, otherwise.
bool ChainConvexAtOnce(Section& section, const CutPlane& plane, double radius, SliceScratch& scratch) {
    const auto& points = section.Line.Points;
    if (!LinkEdges(section.Line.Edges, points.size(), scratch)) return false;
    for (uint32_t p = 0; p < points.size(); ++p)
        if (ChainEnd(scratch, p)) return false;
    const double reach = radius * radius;
    const Vec3* const at = points.data();
    const bool looped = FollowLoops(points.size(), section.Loops, scratch, [at, reach](uint32_t a, uint32_t b) {
        const glm::dvec3 side = glm::dvec3(at[b]) - glm::dvec3(at[a]);
        return glm::dot(side, side) > reach;
    });
    if (looped && section.Loops.size() == 1) {
        LayFlat(section, plane);
        if (PolygonTriangulator::FillConvex(section.Flat, section.Loops[0], section.Cap, radius)) return true;
    }
    section.Loops.clear();
    section.Cap.clear();
    return false;
}

// The near pass on welded corners, and the outline's crowds merged, unless its
// cap is convex and made at once. The pass is first made on the exact copies
// alone; the weld's search within its radius follows only when that cap is not
// made at once, and the pass is made again only when the search joins anything.
void CutWelded(const Mesh& mesh, const CutPlane& plane, const Tolerance& tolerance, SortedHulls& hulls,
               Section& section, SliceScratch& scratch) {
    const float* distance = scratch.Distance.data();
    WeldCopies(mesh.Positions, distance, tolerance.OnPlane, scratch);
    AddPieces<false>(mesh, distance, plane.Normal, section.Line, hulls.Upper, hulls.Lower, scratch);
    // Points to be joined wherever they lie are joined only as crowds are, below.
    const bool unfolding = !scratch.Forced.empty();
    if (!unfolding && ChainConvexAtOnce(section, plane, tolerance.WeldRadius, scratch)) {
        section.Chained = section.Filled = true;
        return;
    }
    if (WeldWithin(mesh.Positions, distance, tolerance.OnPlane, tolerance.WeldRadius, plane.Along, scratch)) {
        Restart(section.Line, scratch);
        scratch.TakeBackCorners();
        AddPieces<false>(mesh, distance, plane.Normal, section.Line, hulls.Upper, hulls.Lower, scratch);
        if (!unfolding && ChainConvexAtOnce(section, plane, tolerance.WeldRadius, scratch)) {
            section.Chained = section.Filled = true;
            return;
        }
    }
    section.Line.Resolve(tolerance.WeldRadius, plane.Along);
}

// Each hull's lists cut back to what their pieces filled.
void TrimLists(SortedHulls& hulls, const SliceScratch& scratch) {
    for (size_t h = 0; h < 2; ++h) {
        auto& lists = (h == 0 ? hulls.Upper : hulls.Lower).Out->SubMeshes;
        for (size_t s = 0; s < lists.size(); ++s) lists[s].resize(scratch.Filled[h][s]);
    }
}

// Where crowds merged, each corner on the plane goes to the point its crowd
// became, in both hulls: a crowd can hold corners of different representatives
// (and crossings), whose pieces would otherwise keep their own places while
// the cap meets them at one. Such corners are always copies made near the plane.
void PlaceMergedCorners(const Outline& outline, HullBuilder& upper, HullBuilder& lower, const SliceScratch& scratch) {
    for (const NearTriangle& tri : scratch.Near) {
        if (tri.Thin) continue;
        for (size_t k = 0; k < 3; ++k) {
            if (tri.Cap[k] == c_none) continue;
            for (size_t h = 0; h < 2; ++h) {
                const uint32_t made = scratch.Late[h][tri.V[k]];
                if (made != c_none) (h == 0 ? upper : lower).CornersFrom(made).Positions[0] = outline.Points[tri.Cap[k]];
            }
        }
    }
}

// The pieces of the near pass made final: placed again on the points that
// crowds became, the crossings' corners set, the lists cut back and the folds
// taken out. False when a hull is left with nothing.
bool FinishPieces(const Mesh& mesh, const CutPlane& plane, SortedHulls& hulls, Section& section, SliceScratch& scratch) {
    Outline& outline = section.Line;
    if (outline.Merged) {
        Reposition(outline, scratch);
        AddPieces<true>(mesh, scratch.Distance.data(), plane.Normal, outline, hulls.Upper, hulls.Lower, scratch);
    }
    PlaceCrossings(mesh, outline, hulls.Upper, hulls.Lower, scratch);
    if (outline.Merged) PlaceMergedCorners(outline, hulls.Upper, hulls.Lower, scratch);
    TrimLists(hulls, scratch);
    if (outline.Merged) RemoveFolds(scratch.Pieces, *hulls.Upper.Out, *hulls.Lower.Out);
    return hulls.Upper.Out->TriangleCount() != 0 && hulls.Lower.Out->TriangleCount() != 0;
}

// Step 3: the near triangles cut into pieces along the outline. False when a
// hull is left with nothing.
//
// The guess. A cut with no corner of a near triangle in the band around the
// plane (the usual one) is first made on the guess that the weld is not needed:
// every corner its own representative, its copies lying on its side with it.
// What the weld would have joined then shows in the outline instead: where a
// seam or a crease crosses the section, the crossings of two copies of one edge
// are two points within the weld radius, one ending a chain and the other
// starting the next. The guess stands when its outline bears it out: the chains
// break only at such pairs and close simply (ChainGuessedOutline), and no other
// points crowd (NoCrowds), which a convex cap, filled at once, need not ask.
// Otherwise it is taken back (Restart) and the cut is made again on welded
// corners, as it always is for a cut with corners in the band.
//
// The welded cut guesses too: that a corner's exact copies are the only ones
// (as on a faceted mesh, whose creases repeat each corner bit for bit). It is
// made first on those alone (WeldCopies), and stands when its outline is one
// convex loop with every side longer than the weld radius (ChainConvexAtOnce):
// two points a corner and a copy within the radius would have made would break
// the loop there, or close it by a side no longer than the radius, and by the
// reasoning of the guess's convex cap no crowd needs merging. Otherwise the
// weld's search within the radius runs (WeldWithin); if it joins anything, the
// pass is taken back (Restart, TakeBackCorners) and made again on all that the
// weld joined, else it stands as it is, and the outline's crowds are merged.
bool CutNearTriangles(const Mesh& mesh, const CutPlane& plane, const Tolerance& tolerance, SortedHulls& hulls,
                      Section& section, SliceScratch& scratch) {
    if (!hulls.Banded) section.Chained = section.Guessed = CutOnGuess(mesh, plane, tolerance, hulls, section, scratch);
    if (!section.Chained) CutWelded(mesh, plane, tolerance, hulls, section, scratch);
    return FinishPieces(mesh, plane, hulls, section, scratch);
}

// The outline's edges chained into loops: straight round where each point has
// one edge in and one out, else walked round the open edges.
void ChainLoops(Section& section, const CutPlane& plane, SliceScratch& scratch) {
    LayFlat(section, plane);
    const auto& edges = section.Line.Edges;
    const size_t pointCount = section.Line.Points.size();
    if (SimpleLoops(edges, pointCount, section.Loops, scratch)) return;
    OpenEdges(edges, pointCount, scratch);
    section.Loops = Loops(section.Flat, scratch);
    section.LoopsOnce = false;
}

// Step 4: the cap's loops, unless the guess has chained them, and its
// triangles, unless the guess has filled them too.
void FillCap(Section& section, const CutPlane& plane, const Tolerance& tolerance, SliceScratch& scratch) {
    if (!section.Chained) ChainLoops(section, plane, scratch);
    if (!section.Filled) section.Cap = PolygonTriangulator::Triangulate(section.Flat, section.Loops, tolerance.WeldRadius);
}

// The near pass taken back whole, for one made again: the outline, the corners
// and pieces it made, and the hulls' lists back to their whole triangles with
// the room GiveListsRoom gave them (folds taken out have moved pieces within it).
void TakeBackCut(SortedHulls& hulls, Section& section, SliceScratch& scratch) {
    Restart(section.Line, scratch);
    scratch.TakeBackCorners();
    scratch.Pieces.clear();
    for (size_t h = 0; h < 2; ++h) {
        auto& lists = (h == 0 ? hulls.Upper : hulls.Lower).Out->SubMeshes;
        for (size_t s = 0; s < scratch.Sorted.size(); ++s)
            lists[s].resize(scratch.Sorted[s].WholeIndices[h] + 6 * scratch.Sorted[s].Near);
    }
    section.Loops.clear();
    section.Cap.clear();
    section.Guessed = section.Chained = section.Filled = false;
    section.LoopsOnce = true;
}

// A cap made by the general fill (a convex one, filled at once, turns clearly
// at every corner) is checked exactly; where it does not face out everywhere, the
// outline has folded over itself (see Unfold.h): the points at each fold are
// made one and the near pass is made again on welded corners, a few times at
// most. The guess's points are not the welded pass's, so a folded guess is
// first made again as it is. False when a hull is left with nothing.
bool Unfold(const Mesh& mesh, const Vec3& normal, const CutPlane& plane, const Tolerance& tolerance, SortedHulls& hulls,
            Section& section, SliceScratch& scratch) {
    constexpr int c_rounds = 8;
    for (int round = 0; round < c_rounds; ++round) {
        if (CapFacesOut(section.Cap, section.Line.Points, normal)) return true;
        if (!section.Guessed && !FindFolds(section.Loops, section.Cap, section.Line, section.Flat, normal, scratch)) return true;
        TakeBackCut(hulls, section, scratch);
        CutWelded(mesh, plane, tolerance, hulls, section, scratch);
        if (!FinishPieces(mesh, plane, hulls, section, scratch)) return false;
        FillCap(section, plane, tolerance, scratch);
    }
    return true;
}

// Step 5: the cap closing both hulls.
void CloseCap(Section& section, const CutPlane& plane, const TextureRegion& region, size_t capIndex, SortedHulls& hulls,
              SliceScratch& scratch) {
    AddCap(section.Cap, section.Loops, section.LoopsOnce, section.Line.Points, section.Flat, Vec3(plane.Normal), region,
           capIndex, hulls.Upper, hulls.Lower, scratch);
}

}  // namespace

template <VertexPasses Passes>
std::optional<SlicedHull> SliceWith(const Mesh& mesh, const Vec3& point, const Vec3& normal, const TextureRegion& region,
                                    int capSubMesh) {
    const std::optional<CutPlane> plane = PlaneOf(point, normal);
    if (!plane || !Sliceable(mesh)) return std::nullopt;
    ScratchLease lease;
    SliceScratch& scratch = *lease;
    const std::optional<Tolerance> tolerance = MeasureMesh<Passes>(mesh, *plane, scratch);
    if (!tolerance) return std::nullopt;
    const auto capIndex = static_cast<size_t>(std::max(capSubMesh, 0));
    SortedHulls hulls = SortWholeTriangles<Passes>(mesh, *tolerance, capIndex, scratch);
    Section section(scratch);
    if (!CutNearTriangles(mesh, *plane, *tolerance, hulls, section, scratch)) return std::nullopt;
    const bool convex = section.Filled;
    FillCap(section, *plane, *tolerance, scratch);
    if (!convex && !Unfold(mesh, normal, *plane, *tolerance, hulls, section, scratch)) return std::nullopt;
    CloseCap(section, *plane, region, capIndex, hulls, scratch);
    return SlicedHull{hulls.Upper.Finish(), hulls.Lower.Finish()};
}

// Both sets of passes the build has, so that each can be run on its own.
template std::optional<SlicedHull> SliceWith<ScalarPasses>(const Mesh&, const Vec3&, const Vec3&, const TextureRegion&,
                                                           int);
#if VOREL_SLICER_SIMD
template std::optional<SlicedHull> SliceWith<VectorPasses>(const Mesh&, const Vec3&, const Vec3&, const TextureRegion&,
                                                           int);
#endif

}  // namespace Detail

std::optional<SlicedHull> Slice(const Mesh& mesh, const Vec3& point, const Vec3& normal, const TextureRegion& region,
                                int capSubMesh) {
    return Detail::SliceWith<Detail::BuildPasses>(mesh, point, normal, region, capSubMesh);
}

}  // namespace Engine::MeshSlicer
