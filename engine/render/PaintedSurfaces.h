#pragma once
// The scene renderer's objects that carry a paint map: a material that binds a
// render texture under "_ColorMap" is drawn with painted.frag, which lays the map
// over the surface by the mesh's second UV set, the paint's alpha saying how much
// of it covers the base colour. Each such object is a draw of its own (its map is
// its own), inside the frame's pass, after the opaque batches.

#include <span>
#include <string>
#include <vector>

#include "engine/mesh/Mesh.h"
#include "engine/render/MeshCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderFiles.h"
#include "engine/render/gpu/Device.h"
#include "engine/render/gpu/StreamBuffer.h"

namespace Engine {

class PaintedSurfaces {
public:
    /// The material property a paint map is bound under.
    static constexpr const char* c_mapProperty = "_ColorMap";

    /// Keeps what the painted pipeline is made of: the shared surface vertex shader
    /// with painted.frag, the surface shaders' inputs and uniforms, and one sampler.
    /// It is made when the first painted object is drawn; a shader that cannot be
    /// made is logged once, and painted objects are drawn plain from then on.
    PaintedSurfaces(Gpu::Device& device, const std::string& folder, ShaderInterface surface, int instanceFloats);
    ~PaintedSurfaces();
    PaintedSurfaces(const PaintedSurfaces&) = delete;
    PaintedSurfaces& operator=(const PaintedSurfaces&) = delete;

    /// Takes an object whose material binds a paint map made on this device; false
    /// leaves it to the plain draws.
    bool Add(const Renderer& renderer, const Mesh& mesh, const Mat4& model, const Rgba& color, const Vec3& emission);
    /// Draws what was added this frame, inside the frame's pass, with the surface
    /// shaders' uniform block; then forgets it.
    void Draw(std::span<const float> uniforms);
    /// Forgets what was added and not drawn, and frees the copies of meshes that are gone.
    void DropGone() {
        _items.clear();
        _instanceData.clear();
        _meshes.DropGone();
    }

private:
    bool MakePipeline();

    struct Item {
        const GpuMesh* Mesh = nullptr;
        Gpu::TextureId Map;
    };

    Gpu::Device& _device;
    MeshCache _meshes;  ///< with the second UV set, which addresses the maps
    int _instanceFloats;
    std::string _folder;
    ShaderInterface _surface;
    bool _failed = false;
    Gpu::ShaderId _shader;
    Gpu::PipelineId _pipeline;
    Gpu::StreamBuffer _instances;
    std::vector<Item> _items;
    std::vector<float> _instanceData;
};

}  // namespace Engine
