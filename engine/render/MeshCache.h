#pragma once
// The GPU copies of the meshes drawn, keyed by each mesh's identity and version:
// a mesh is sent when first drawn and again only after it changed; the copy of a
// mesh that is gone is freed at the end of the frame.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/gpu/Device.h"

namespace Engine {

/// One mesh on the GPU: interleaved position, normal and UV (8 floats a vertex) and 32-bit indices.
struct GpuMesh {
    Gpu::BufferId Vertices;
    Gpu::BufferId Indices;
    int IndexCount = 0;
    Vec3 Center{0};     ///< of the local bounds
    float Radius = 0;   ///< of the sphere around the local bounds
};

class MeshCache {
public:
    static constexpr int c_floatsPerVertex = 8;

    /// With `secondUv`, the copies carry the second UV set where the first would be
    /// (for surfaces addressed by it, as painted ones are).
    explicit MeshCache(Gpu::Device& device, bool secondUv = false) : _device(device), _secondUv(secondUv) {}
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    /// The GPU copy of `mesh`, sent now if it is new or changed; null for a mesh
    /// with nothing to draw or one the device refused.
    const GpuMesh* Get(const Mesh& mesh);
    /// Frees the copies of meshes that no longer exist.
    void DropGone();

    size_t Size() const { return _entries.size(); }
    /// Meshes sent and their bytes since the last ResetCounts.
    int Uploads() const { return _uploads; }
    size_t UploadBytes() const { return _uploadBytes; }
    void ResetCounts() { _uploads = 0, _uploadBytes = 0; }

private:
    struct Entry {
        ObjectId Source;
        uint32_t Version = 0;
        size_t Vertices = 0;
        size_t Indices = 0;
        GpuMesh Gpu;
    };
    static bool IsCurrent(const Entry& entry, const Mesh& mesh);
    bool Upload(Entry& entry, const Mesh& mesh);
    void Free(Entry& entry);

    Gpu::Device& _device;
    bool _secondUv = false;
    std::unordered_map<uint32_t, Entry> _entries;  ///< by the mesh's object slot
    int _uploads = 0;
    size_t _uploadBytes = 0;
};

}  // namespace Engine
