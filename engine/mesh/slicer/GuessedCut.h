#pragma once
// The pass near the plane on the guess that the weld is not needed, and the
// checks of the outline that decide whether it stands. When the guess is made
// and why it may be taken back is said once, where it is decided: at
// CutNearTriangles in engine/mesh/MeshSlicer.cpp.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Math.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/slicer/HullBuilder.h"
#include "engine/mesh/slicer/Outline.h"
#include "engine/mesh/slicer/SliceScratch.h"

namespace Engine::MeshSlicer::Detail {

/// The near pass of a cut with no corner in the band around the plane, each
/// corner its own representative. Every near triangle then has one corner alone
/// on its side (listed first, see SplitWhole), and each corner's side and place
/// in its hull are in its where word. The lone corner's two edges cross the
/// plane; the crossing of each edge is made once, with its corner's place in
/// both hulls, and is its own point of the outline (crossing k is point k). The
/// lone corner's piece goes to its side, the quad to the other, as in
/// AddPieces, and the upper hull's edge on the plane is the triangle's edge of
/// the outline. A triangle with a corner twice over meets one crossing twice,
/// and its outline edge from that point to itself ends the guess.
VOREL_SLICER_NOINLINE void AddGuessedPieces(const Mesh& mesh, const float* distance, Outline& outline,
                                            HullBuilder& upper, HullBuilder& lower, SliceScratch& scratch);

/// The guessed outline chained into loops. Each point has one edge leaving it
/// and one arriving, but where a seam or a crease crosses the section: there the
/// crossings of two copies of one edge are two points within `radius`, one
/// ending a chain and the other starting the next. Such pairs, looked for among
/// the chains' ends alone, become their earlier point (its crossing's corners
/// are put there too, and the later point is left on no edge), and the chains
/// are followed round. False, with no loop made, for anything else: a point with
/// two edges leaving or arriving, an end with no partner, or one that is no copy
/// of it, an end in two pairs, a loop of fewer than three points, or an edge no
/// longer than `radius` (a sliver the weld would have left out; between two
/// copies of one corner it runs from a point to itself). Points that are close
/// yet on no copies of one edge are left to NoCrowds.
VOREL_SLICER_NOINLINE bool ChainGuessedOutline(const std::vector<Vec3>& positions, double radius,
                                               const glm::dvec3& along, Outline& outline,
                                               std::vector<std::vector<uint32_t>>& loops, SliceScratch& scratch);

/// Whether the only points of a guessed outline within `radius` of each other
/// are the seams' pairs that ChainGuessedOutline joined. Two other such points
/// would pinch the section (the weld's crowd would make them one point, and the
/// section two loops touching there); along the boundary of a convex cap they
/// can only lie apart, so a convex cap need not ask.
bool NoCrowds(const Outline& outline, double radius, const glm::dvec3& along, SliceScratch& scratch);

/// Takes back the guessed pass, for one on welded corners: the crossings (listed
/// at their lower corners, the only table the guess fills) and points, and the
/// room they took in the hulls (only crossings, the guess making no other corner).
/// With SliceScratch::TakeBackCorners, which also takes back the corners' copies
/// and candidates, it takes back a welded pass made on exact copies alone.
void Restart(Outline& outline, SliceScratch& scratch);

}  // namespace Engine::MeshSlicer::Detail
