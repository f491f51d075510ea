/*
 * Carries a world-space cutting plane into the mesh's local space, picks the cap's sub-mesh and
 * hands both to MeshSlicer::Slice.
 */
#include "engine/render/ObjectSlicer.h"

#include <memory>

#include "engine/mesh/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace Engine::ObjectSlicer {

std::optional<SlicedHull> SliceObject(const GameObject& object, const Vec3& worldPoint, const Vec3& worldNormal,
                                      const Material* capMaterial) {
    auto* filter = object.GetComponent<MeshFilter>();
    auto* renderer = object.GetComponent<Renderer>();
    if (!filter || !renderer) return std::nullopt;
    std::shared_ptr<const Mesh> mesh = filter->SharedMesh();
    if (!mesh) return std::nullopt;
    // A plane n.(x - p) = 0 in world space is (M^T n).(x' - p') = 0 in local space.
    const Mat4& toWorld = object.GetTransform().LocalToWorld();
    Vec3 point = Vec3(glm::inverse(toWorld) * Vec4(worldPoint, 1));
    // Not unit length under scale: at uniform scale 2 without rotation, (0, 1, 0) becomes (0, 2,
    // 0).
    Vec3 normal = glm::transpose(glm::mat3(toWorld)) * worldNormal;
    int capSubMesh = 0;
    // One past the last index: a mesh with sub-meshes 0 and 1 gets its cap in 2.
    if (capMaterial && capMaterial != renderer->DrawnMaterial()) capSubMesh = static_cast<int>(mesh->SubMeshes.size());
    return MeshSlicer::Slice(*mesh, point, normal, TextureRegion{}, capSubMesh);
}

}  // namespace Engine::ObjectSlicer
