#pragma once
// The cap over the cut, in both hulls.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Math.h"
#include "engine/mesh/MeshSlicer.h"
#include "engine/mesh/slicer/HullBuilder.h"
#include "engine/mesh/slicer/SliceScratch.h"

namespace Engine::MeshSlicer::Detail {

/// Closes both hulls over the cut with `cap`'s triangles (indices into the
/// outline's `points`, laid out in the plane at `flat`), which fill `loops`. Each
/// corner of the loops is made in both hulls, in the loops' order, facing out of
/// each (the upper hull's cap looks along -up), with UVs that map the cap's
/// bounds into `region`; its triangles go to sub-mesh `capIndex`. `eachOnce`
/// says that no point is in the loops twice.
VOREL_SLICER_NOINLINE void AddCap(const std::vector<uint32_t>& cap, const std::vector<std::vector<uint32_t>>& loops,
                                  bool eachOnce, const std::vector<Vec3>& points, const std::vector<glm::dvec2>& flat,
                                  const Vec3& up, const TextureRegion& region, size_t capIndex, HullBuilder& upper,
                                  HullBuilder& lower, SliceScratch& scratch);

}  // namespace Engine::MeshSlicer::Detail
