#pragma once
// The slice on a given set of vertex passes: MeshSlicer::Slice runs it on the
// set the build chose, and a test runs it on each set to find the same hulls.

#include <optional>

#include "engine/mesh/MeshSlicer.h"
#include "engine/mesh/slicer/VertexPasses.h"

namespace Engine::MeshSlicer::Detail {

/// As MeshSlicer::Slice, with the passes over every vertex taken from `Passes`.
template <VertexPasses Passes>
std::optional<SlicedHull> SliceWith(const Mesh& mesh, const Vec3& point, const Vec3& normal, const TextureRegion& region,
                                    int capSubMesh);

}  // namespace Engine::MeshSlicer::Detail
