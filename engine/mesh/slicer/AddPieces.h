#pragma once
// The near triangles cut into pieces for each hull on welded corners: the
// general pass near the plane, for any cut.

#include <glm/glm.hpp>

#include "engine/mesh/Mesh.h"
#include "engine/mesh/slicer/HullBuilder.h"
#include "engine/mesh/slicer/Outline.h"
#include "engine/mesh/slicer/SliceScratch.h"

namespace Engine::MeshSlicer::Detail {

/// Splits the near triangles into pieces for each hull, and lists the upper
/// hull's open edges on the plane as the outline's edges; `n` is the plane's unit
/// normal, `distance` each vertex's distance from the plane.
///
/// The first pass (`Found` false) finds the outline's points as it goes: the
/// corners on the plane, and the crossings of the edges whose ends lie on
/// opposite sides, noted on the near triangles. Each crossing's corner gets its
/// place in both hulls at once (the pieces on both sides of its edge use it),
/// filled in later by PlaceCrossings. Triangles narrower than the weld radius
/// are marked thin and left out: their neighbours close over them. Should crowds
/// of points merge once all are known, the pass runs again on the points they
/// became (`Found` true, after Reposition), leaving out the pieces that lost
/// their area and noting each piece for the fold check. Out of line, so that its
/// loop keeps its values in registers.
template <bool Found>
VOREL_SLICER_NOINLINE void AddPieces(const Mesh& mesh, const float* distance, const glm::dvec3& n, Outline& outline,
                                     HullBuilder& upper, HullBuilder& lower, SliceScratch& scratch);

/// Once crowds of points have merged: each crossing and each near triangle's
/// corner on the plane given the outline point it became, and the pieces taken
/// back for AddPieces to make again. A crossing can then end up in no piece of
/// one hull, and a copied corner in none; they stay there unused.
void Reposition(const Outline& outline, SliceScratch& scratch);

}  // namespace Engine::MeshSlicer::Detail
