#pragma once
// What the scene renderer works out of each renderer, kept from one frame to the
// next: its bounding sphere in the world, while its transform's change stamp and its
// mesh's identity and version stay; what its material asks for (colour, glow, see-
// through, which look draws it), while the material's identity, version and shader
// stay; the GPU copy of its mesh, while the mesh's identity and version stay. A still
// object of an unchanged look then costs a few compares instead of matrix work, a
// look-up of its mesh and searches of its material's properties by name. The entries follow
// the scene walk's order: a renderer is looked for where it was in the last frame,
// and one found elsewhere (an object came or went before it) is worked out again.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

struct GpuMesh;
class Material;
class Mesh;
class Renderer;
class Transform;

class RendererCache {
public:
    /// What a material asks for, as the surface shaders take it.
    struct Surface {
        Rgba Color;
        Vec3 Emission{0};
        bool Transparent = false;
        int Look = 0;               ///< the scene renderer's look (surface shader) number
        bool OwnBlock = false;      ///< drawn alone with a uniform block of its own
        bool MayBePainted = false;  ///< binds a render texture as its paint map
    };

    /// What is kept of one renderer.
    struct Entry {
        ObjectId Renderer;
        // The GPU copy of its mesh, as the mesh cache gave it for this version of the mesh.
        const GpuMesh* Gpu = nullptr;
        ObjectId MeshId;
        uint32_t MeshVersion = 0;
        // The bounding sphere, at the transform's own pose (before an animator's move) and of that mesh.
        bool HasBounds = false;
        uint64_t PoseStamp = 0;
        Vec3 Center{0};
        float Radius = 0;
        // The material's look.
        bool HasSurface = false;
        ObjectId MaterialId;
        uint32_t MaterialVersion = 0;
        std::string Shader;
        Surface Look;
    };

    /// Makes room for the renderers of this frame's walk, `count` of them.
    void Resize(size_t count);
    /// The entry at walk position `index`, emptied first if it held another renderer.
    Entry& At(size_t index, const Renderer& renderer);

    /// The GPU copy kept for `mesh` as it is now, or null.
    static const GpuMesh* MeshOf(const Entry& entry, const Mesh& mesh);
    /// Keeps `gpu` as the copy of `mesh` as it is now (its bounds are to be worked out again).
    static void KeepMesh(Entry& entry, const Mesh& mesh, const GpuMesh* gpu);
    /// Whether `entry`'s bounds are those of `transform` (its LocalToWorld read just before) and its kept mesh.
    static bool BoundsCurrent(const Entry& entry, const Transform& transform);
    /// Keeps the bounds worked out for `transform`.
    static void KeepBounds(Entry& entry, const Transform& transform, const Vec3& center, float radius);
    /// Whether `entry`'s surface was worked out from `material` as it is now (null: none).
    static bool SurfaceCurrent(const Entry& entry, const Material* material);
    /// Keeps the surface worked out from `material`.
    static void KeepSurface(Entry& entry, const Material* material, const Surface& surface);

private:
    std::vector<Entry> _entries;
};

}  // namespace Engine
