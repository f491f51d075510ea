#pragma once
// Near the plane, corners are judged by their welded representative: each
// joins the first representative met before it within the weld radius, and one
// with none in reach is a representative itself. Their sides follow. Exact
// copies are found first, and the search within the radius is a step of its own,
// which a cut may go without (see CutNearTriangles).

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Math.h"
#include "engine/mesh/slicer/SliceScratch.h"

namespace Engine::MeshSlicer::Detail {

/// The weld's first half: every corner of a near triangle listed in
/// `scratch.Touched` and given as its representative its first exact copy (the
/// first touched corner at bit for bit its position) in `scratch.Rep`, and its
/// side (-1, 0 on the plane, 1) by the representative's distance against
/// `onPlane` in `scratch.Side`.
VOREL_SLICER_NOINLINE void WeldCopies(const std::vector<Vec3>& positions, const float* distance, double onPlane,
                                      SliceScratch& scratch);

/// The weld's second half, after WeldCopies: each representative joined to the
/// first one before it within `weldRadius`, and the sides set again by the
/// representatives; `along` as for ClosePairs. False when none was in reach:
/// the representatives and sides are then WeldCopies' own.
VOREL_SLICER_NOINLINE bool WeldWithin(const std::vector<Vec3>& positions, const float* distance, double onPlane,
                                      double weldRadius, const glm::dvec3& along, SliceScratch& scratch);

}  // namespace Engine::MeshSlicer::Detail
