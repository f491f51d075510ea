#pragma once
// The crossings' corners set in both hulls.

#include "engine/mesh/Mesh.h"
#include "engine/mesh/slicer/HullBuilder.h"
#include "engine/mesh/slicer/Outline.h"
#include "engine/mesh/slicer/SliceScratch.h"

namespace Engine::MeshSlicer::Detail {

/// Each crossing's corner in both hulls: at its outline point, with its normal
/// and both UV sets blended along its edge. A pass of its own: among the
/// branches of the pass that finds the crossings, each normal's square root and
/// division held up the work after it.
VOREL_SLICER_NOINLINE void PlaceCrossings(const Mesh& mesh, const Outline& outline, HullBuilder& upper,
                                          HullBuilder& lower, const SliceScratch& scratch);

}  // namespace Engine::MeshSlicer::Detail
