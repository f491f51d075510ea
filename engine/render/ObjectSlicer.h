#pragma once
// Slices a scene object's mesh by a plane given in the world: the cutter's cut
// of the gem. It needs the object's renderer to choose the cap's sub-mesh, which
// is why it lives with the renderers rather than with the mesh slicer.

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/mesh/MeshSlicer.h"
#include "engine/render/Material.h"

namespace Engine::ObjectSlicer {

/// Slices the mesh of `object`'s mesh filter by a world-space plane; the hulls are
/// in the object's local space. The cap is drawn with `capMaterial`: it joins
/// sub-mesh 0 when that is the material the object's renderer draws with (or
/// null), else it gets a sub-mesh of its own after the mesh's. Its UVs fill 0..1.
/// Nothing when the object has no mesh filter, mesh or renderer, or as `MeshSlicer::Slice`.
std::optional<SlicedHull> SliceObject(const GameObject& object, const Vec3& worldPoint, const Vec3& worldNormal,
                                      const Material* capMaterial);

}  // namespace Engine::ObjectSlicer
