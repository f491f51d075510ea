/*
 * Builds one indexed square at construction and draws it once for each instance in a streamed
 * buffer. Each frame Send uploads the instance floats and sets the count, then Draw binds both
 * vertex buffers and issues a single call. The pipeline given to Draw has to match Layout, which
 * puts corners in slot 0 and instances in slot 1.
 */
#include "engine/render/InstancedQuads.h"

#include <array>
#include <cstdint>

namespace Engine {

using namespace Gpu;

InstancedQuads::InstancedQuads(Device& device, int instanceFloats, const std::string& label)
    : _device(device), _instanceFloats(instanceFloats), _instances(device, BufferKind::Vertex, label + " instances") {
    static constexpr std::array<float, 8> c_corners{-1, -1, 1, -1, 1, 1, -1, 1};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    static constexpr std::array<uint32_t, 6> c_indices{0, 1, 2, 0, 2, 3};
    const auto corners = std::as_bytes(std::span(c_corners));
    const auto indices = std::as_bytes(std::span(c_indices));
    _corners = device.MakeBuffer({BufferKind::Vertex, BufferUsage::Immutable, corners.size(), corners, label + " quad"});
    _indices = device.MakeBuffer({BufferKind::Index, BufferUsage::Immutable, indices.size(), indices,
                                  label + " quad indices"});
}

InstancedQuads::~InstancedQuads() {
    // Either buffer may have failed to be made, so each is tested.
    for (BufferId id : {_corners, _indices})
        if (id) _device.DestroyBuffer(id);
}

VertexLayout InstancedQuads::Layout() const {
    VertexLayout layout;
    layout.Strides[0] = 2 * sizeof(float);
    layout.Strides[1] = _instanceFloats * int(sizeof(float));
    layout.PerInstance[1] = true;
    layout.Attributes = {{0, VertexFormat::Float2, 0, 0}};
    // With 8 floats per instance the stride is 32 bytes, and locations 1 and 2 read at offsets 0
    // and 16.
    for (int i = 0; i < _instanceFloats / 4; ++i)
        layout.Attributes.push_back({1 + i, VertexFormat::Float4, 1, i * 4 * int(sizeof(float))});
    return layout;
}

bool InstancedQuads::Send(std::span<const float> instances) {
    // Reset first, so that after a refused Send Draw does nothing instead of repeating the old
    // instances. With 8 floats each, 24 floats give a count of 3.
    _count = 0;
    if (!IsReady() || !_instances.Send(instances)) return false;
    _count = int(instances.size()) / _instanceFloats;
    return true;
}

void InstancedQuads::Draw(PipelineId pipeline, std::span<const float> uniforms) {
    if (_count == 0) return;
    Bindings b;
    b.VertexBuffers[0] = _corners;
    b.VertexBuffers[1] = _instances.Id();
    b.IndexBuffer = _indices;
    _device.ApplyPipeline(pipeline);
    _device.ApplyBindings(b);
    _device.ApplyUniforms(uniforms);
    _device.Draw(0, 6, _count);
}

}  // namespace Engine
