/*
 * Keeps one pair of immutable GPU buffers per mesh slot and rebuilds it when the mesh no longer
 * matches what was recorded. Get finds the entry and tests it with IsCurrent; on a mismatch it
 * frees the old buffers, records the mesh's state and calls Upload, which interleaves the arrays
 * and fills in the draw data. Buffers are released through Free alone, from Get, a failed Upload,
 * DropGone and the destructor. The pointer Get returns addresses the map's own entry: rehashing
 * does not move it, but it dangles once DropGone erases that entry.
 */
#include "engine/render/MeshCache.h"

#include <vector>

namespace Engine {

namespace {

size_t IndexCount(const Mesh& mesh) {
    size_t n = 0;
    for (auto& sub : mesh.SubMeshes) n += sub.size();
    return n;
}

// Normals or UVs whose count differs from the positions' are replaced by straight up and zero, so
// each vertex still fills its 8 floats and the stride holds.
std::vector<float> Interleave(const Mesh& mesh, bool secondUv) {
    std::vector<float> v;
    v.reserve(mesh.VertexCount() * MeshCache::c_floatsPerVertex);
    const std::vector<Vec2>& uvSet = secondUv ? mesh.Uv2 : mesh.Uv;
    const bool normals = mesh.Normals.size() == mesh.Positions.size();
    const bool uvs = uvSet.size() == mesh.Positions.size();
    for (size_t i = 0; i < mesh.Positions.size(); ++i) {
        const Vec3& p = mesh.Positions[i];
        const Vec3 n = normals ? mesh.Normals[i] : Vec3(0, 1, 0);
        const Vec2 uv = uvs ? uvSet[i] : Vec2(0);
        v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    return v;
}

}  // namespace

MeshCache::~MeshCache() {
    for (auto& [slot, entry] : _entries) Free(entry);
}

bool MeshCache::IsCurrent(const Entry& entry, const Mesh& mesh) {
    // The counts are compared too: an edit that forgot MarkChanged but resized
    // the arrays would otherwise draw past the old buffers' ends.
    return entry.Source == mesh.Id() && entry.Version == mesh.Version() && entry.Vertices == mesh.VertexCount() &&
           entry.Indices == IndexCount(mesh);
}

const GpuMesh* MeshCache::Get(const Mesh& mesh) {
    auto found = _entries.find(mesh.Id().Index);
    if (found != _entries.end() && IsCurrent(found->second, mesh))
        return found->second.Gpu.IndexCount > 0 ? &found->second.Gpu : nullptr;
    Entry& entry = _entries[mesh.Id().Index];
    // The slot may still hold buffers of an older version or another mesh; the assignment below
    // would overwrite their ids and leak them.
    Free(entry);
    // Recorded before the upload, so an empty or refused mesh is remembered too: its IndexCount
    // stays 0, and later calls return null without trying again until the mesh changes.
    entry = {mesh.Id(), mesh.Version(), mesh.VertexCount(), IndexCount(mesh), {}};
    if (entry.Indices == 0 || entry.Vertices == 0 || !mesh.IsValid() || !Upload(entry, mesh)) return nullptr;
    return &entry.Gpu;
}

bool MeshCache::Upload(Entry& entry, const Mesh& mesh) {
    const std::vector<float> vertices = Interleave(mesh, _secondUv);
    const std::vector<uint32_t> indices = mesh.AllIndices();
    auto vertexBytes = std::as_bytes(std::span<const float>(vertices));
    auto indexBytes = std::as_bytes(std::span<const uint32_t>(indices));
    GpuMesh& gpu = entry.Gpu;
    gpu.Vertices = _device.MakeBuffer(
        {Gpu::BufferKind::Vertex, Gpu::BufferUsage::Immutable, vertexBytes.size(), vertexBytes, mesh.Name});
    gpu.Indices = _device.MakeBuffer(
        {Gpu::BufferKind::Index, Gpu::BufferUsage::Immutable, indexBytes.size(), indexBytes, mesh.Name});
    if (!gpu.Vertices || !gpu.Indices) {
        // One of the two buffers may have been made; Free destroys whichever exists.
        Free(entry);
        return false;
    }
    gpu.IndexCount = int(indices.size());
    auto [lo, hi] = mesh.Bounds();
    gpu.Center = (lo + hi) * 0.5f;
    // Half the box's diagonal: bounds from (-1, -1, -1) to (1, 1, 1) give about 1.73.
    gpu.Radius = glm::length(hi - lo) * 0.5f;
    ++_uploads;
    _uploadBytes += vertexBytes.size() + indexBytes.size();
    return true;
}

void MeshCache::Free(Entry& entry) {
    if (entry.Gpu.Vertices) _device.DestroyBuffer(entry.Gpu.Vertices);
    if (entry.Gpu.Indices) _device.DestroyBuffer(entry.Gpu.Indices);
    // Clearing the ids makes a second Free of the same entry do nothing.
    entry.Gpu = {};
}

void MeshCache::DropGone() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (Object::IsAlive(it->second.Source)) {
            ++it;
            continue;
        }
        Free(it->second);
        it = _entries.erase(it);
    }
}

}  // namespace Engine
