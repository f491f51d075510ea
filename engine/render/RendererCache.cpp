/*
 * Remembers, per renderer index, the GPU mesh, bounds and surface last worked out for drawing.
 * Each part has a check that compares recorded ids, versions or stamps with the live objects, and
 * a Keep method that stores a result together with those values. Resize must cover an index before
 * At is called with it, since At does no range check; At wipes the entry when a different renderer
 * now has that index.
 */
#include "engine/render/RendererCache.h"

#include "engine/core/Transform.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Engine {

void RendererCache::Resize(size_t count) {
    if (_entries.size() < count) _entries.resize(count);
}

RendererCache::Entry& RendererCache::At(size_t index, const Renderer& renderer) {
    Entry& entry = _entries[index];
    if (entry.Renderer != renderer.Id()) {
        entry = {};
        entry.Renderer = renderer.Id();
    }
    return entry;
}

const GpuMesh* RendererCache::MeshOf(const Entry& entry, const Mesh& mesh) {
    return entry.MeshId == mesh.Id() && entry.MeshVersion == mesh.Version() ? entry.Gpu : nullptr;
}

void RendererCache::KeepMesh(Entry& entry, const Mesh& mesh, const GpuMesh* gpu) {
    entry.Gpu = gpu;
    entry.MeshId = mesh.Id();
    entry.MeshVersion = mesh.Version();
    // Bounds kept for the former mesh no longer count, so KeepMesh has to come before KeepBounds.
    entry.HasBounds = false;
}

bool RendererCache::BoundsCurrent(const Entry& entry, const Transform& transform) {
    return entry.HasBounds && entry.PoseStamp == transform.ChangeStamp();
}

void RendererCache::KeepBounds(Entry& entry, const Transform& transform, const Vec3& center, float radius) {
    entry.HasBounds = true;
    entry.PoseStamp = transform.ChangeStamp();
    entry.Center = center;
    entry.Radius = radius;
}

bool RendererCache::SurfaceCurrent(const Entry& entry, const Material* material) {
    // A fresh entry has an empty MaterialId, which would otherwise pass for a kept surface without
    // a material.
    if (!entry.HasSurface) return false;
    if (!material) return !entry.MaterialId;
    return entry.MaterialId == material->Id() && entry.MaterialVersion == material->Version() &&
           entry.Shader == material->Shader;
}

void RendererCache::KeepSurface(Entry& entry, const Material* material, const Surface& surface) {
    entry.HasSurface = true;
    // The empty id is what SurfaceCurrent matches against a null material.
    entry.MaterialId = material ? material->Id() : ObjectId{};
    entry.MaterialVersion = material ? material->Version() : 0;
    entry.Shader = material ? material->Shader : std::string();
    entry.Look = surface;
}

}  // namespace Engine
