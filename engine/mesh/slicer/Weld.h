#pragma once
// Near the plane, corners are judged by their welded representative: each
// joins the first representative met before it within the weld radius, and one
// with none in reach is a representative itself. Their sides follow.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Math.h"
#include "engine/mesh/slicer/SliceScratch.h"

namespace Engine::MeshSlicer::Detail {

/// Every corner of a near triangle listed in `scratch.Touched`, given its
/// representative in `scratch.Rep` and its side (-1, 0 on the plane, 1) by the
/// representative's distance against `onPlane` in `scratch.Side`; `along` as
/// for ClosePairs.
VOREL_SLICER_NOINLINE void Weld(const std::vector<Vec3>& positions, const float* distance, double onPlane,
                                double weldRadius, const glm::dvec3& along, SliceScratch& scratch);

}  // namespace Engine::MeshSlicer::Detail
