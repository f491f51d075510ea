/*
 * Queues objects whose material binds a live render texture, then draws them one by one. Add
 * checks the map, makes the pipeline on first need and appends one item and one fixed-size row of
 * instance floats, so item i and row i belong together. Draw sends the rows as one buffer, points
 * each draw at its own row and empties both lists. Items borrow pointers from the mesh cache, so
 * they must be drawn or cleared before the cache drops those meshes.
 */
#include "engine/render/PaintedSurfaces.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"

namespace Engine {

using namespace Gpu;

PaintedSurfaces::PaintedSurfaces(Device& device, const std::string& folder, ShaderInterface surface, int instanceFloats)
    : _device(device), _meshes(device, true), _instanceFloats(instanceFloats), _folder(folder),
      _surface(std::move(surface)), _instances(device, BufferKind::Vertex, "painted instances") {
    _surface.Samplers = {"u_colorMap"};
}

bool PaintedSurfaces::MakePipeline() {
    // Both outcomes are remembered: after a failure nothing is tried again, which keeps the error
    // to one log line.
    if (_pipeline || _failed) return bool(_pipeline);
    std::string error;
    auto desc = ReadShaderFiles(_folder, "lit", "painted", _surface, error);
    if (desc) _shader = _device.MakeShader(*desc);
    if (_shader) {
        PipelineDesc p;
        p.Shader = _shader;
        p.Layout.Strides[0] = MeshCache::c_floatsPerVertex * 4;
        p.Layout.Strides[1] = _instanceFloats * 4;
        p.Layout.PerInstance[1] = true;
        // Buffer 0 holds position, normal and UV at bytes 0, 12 and 24. In buffer 1, locations 3
        // to 6 are the model matrix's columns, 7 the colour and 8 the emission, ending at byte 96,
        // so a row needs at least 24 floats.
        p.Layout.Attributes = {{0, VertexFormat::Float3, 0, 0},  {1, VertexFormat::Float3, 0, 12},
                               {2, VertexFormat::Float2, 0, 24}, {3, VertexFormat::Float4, 1, 0},
                               {4, VertexFormat::Float4, 1, 16}, {5, VertexFormat::Float4, 1, 32},
                               {6, VertexFormat::Float4, 1, 48}, {7, VertexFormat::Float4, 1, 64},
                               {8, VertexFormat::Float4, 1, 80}};
        p.Label = "painted";
        _pipeline = _device.MakePipeline(p);
    }
    if (_pipeline) return true;
    _failed = true;
    Log::Error("renderer: " + (desc ? _device.LastError() : error) + "; painted objects drawn plain");
    return false;
}

PaintedSurfaces::~PaintedSurfaces() {
    if (_pipeline) _device.DestroyPipeline(_pipeline);
    if (_shader) _device.DestroyShader(_shader);
}

bool PaintedSurfaces::Add(const Renderer& renderer, const Mesh& mesh, const Mat4& model, const Rgba& color,
                          const Vec3& emission) {
    const Material* material = renderer.DrawnMaterial();
    RenderTexture* map = material ? material->GetRenderTexture(c_mapProperty) : nullptr;
    // The order matters: IsCreated guarantees that Owner is not null, and MakePipeline comes last
    // so that nothing is built before a usable map turns up.
    if (!map || !map->IsCreated() || &map->Owner()->Device() != &_device || !MakePipeline()) return false;
    const GpuMesh* gpu = _meshes.Get(mesh);
    if (!gpu) return false;
    _items.push_back({gpu, map->DeviceTexture()});
    _instanceData.insert(_instanceData.end(), &model[0][0], &model[0][0] + 16);
    _instanceData.insert(_instanceData.end(), {color.r, color.g, color.b, color.a, emission.x, emission.y, emission.z, 0});
    // Pads the 24 floats just written to the full row: with rows of 28, the third item ends at
    // float 84.
    _instanceData.resize(_items.size() * size_t(_instanceFloats), 0.0f);
    return true;
}

void PaintedSurfaces::Draw(std::span<const float> uniforms) {
    if (!_items.empty() && _instances.Send(std::span<const float>(_instanceData))) {
        _device.ApplyPipeline(_pipeline);
        for (size_t i = 0; i < _items.size(); ++i) {
            Bindings b;
            b.VertexBuffers[0] = _items[i].Mesh->Vertices;
            b.VertexBuffers[1] = _instances.Id();
            // In bytes: with rows of 24 floats, item 2 starts at 192.
            b.VertexOffsets[1] = int(i) * _instanceFloats * 4;
            b.IndexBuffer = _items[i].Mesh->Indices;
            b.Textures[0] = _items[i].Map;
            _device.ApplyBindings(b);
            _device.ApplyUniforms(uniforms);
            _device.Draw(0, _items[i].Mesh->IndexCount);
        }
    }
    // Emptied even when the send failed, so no item or mesh pointer carries over into the next
    // frame.
    _items.clear();
    _instanceData.clear();
}

}  // namespace Engine
