#include "engine/render/GemGlow.h"

#include <algorithm>

#include "engine/render/ShaderFiles.h"

namespace Engine {

using namespace Gpu;

namespace {

template <class T>
std::span<const std::byte> Bytes(const std::vector<T>& v) {
    return std::as_bytes(std::span<const T>(v));
}

void Push(std::vector<float>& out, const Vec3& v) { out.insert(out.end(), {v.x, v.y, v.z}); }

}  // namespace

GemGlow::GemGlow(Device& device, const std::string& folder) : _device(device) {
    ShaderInterface glow{{"a_corner", "i_center", "i_color"},
                         {{"u_viewProj", UniformType::Mat4}, {"u_cameraPos", UniformType::Vec3},
                          {"u_right", UniformType::Vec3}, {"u_up", UniformType::Vec3}, {"u_time", UniformType::Float}},
                         {}};
    auto desc = ReadShaderFiles(folder, "glow", "glow", glow, _error);
    if (!desc) return;
    _shader = _device.MakeShader(*desc);
    const std::vector<float> corners{-1, -1, 1, -1, 1, 1, -1, 1};
    const std::vector<uint32_t> indices{0, 1, 2, 0, 2, 3};
    _corners = _device.MakeBuffer({BufferKind::Vertex, BufferUsage::Immutable, corners.size() * 4, Bytes(corners), "glow quad"});
    _indices = _device.MakeBuffer({BufferKind::Index, BufferUsage::Immutable, indices.size() * 4, Bytes(indices), "glow quad indices"});
    if (!_shader || !_corners || !_indices) {
        _error = _device.LastError();
        return;
    }
    PipelineDesc p;
    p.Shader = _shader;
    p.Layout.Strides[0] = 8;
    p.Layout.Strides[1] = c_floats * 4;
    p.Layout.PerInstance[1] = true;
    p.Layout.Attributes = {{0, VertexFormat::Float2, 0, 0}, {1, VertexFormat::Float4, 1, 0}, {2, VertexFormat::Float4, 1, 16}};
    // Light added over what is behind, hidden by what stands in front, writing no depth.
    p.State = {BlendMode::Additive, true, false, CullMode::None, 0};
    p.Label = "gem glow";
    _pipeline = _device.MakePipeline(p);
    if (!_pipeline) _error = _device.LastError();
}

GemGlow::~GemGlow() {
    if (_pipeline) _device.DestroyPipeline(_pipeline);
    if (_shader) _device.DestroyShader(_shader);
    for (BufferId id : {_corners, _indices, _instances})
        if (id) _device.DestroyBuffer(id);
}

void GemGlow::Add(const Vec3& center, float radius, const Rgba& color, float strength) {
    strength = Clamp01(strength);
    if (strength <= 0 || radius <= 0) return;
    _data.insert(_data.end(), {center.x, center.y, center.z, radius, color.r, color.g, color.b, strength});
}

void GemGlow::Draw(const Mat4& viewProj, const Vec3& cameraPos, const Vec3& right, const Vec3& up, float time) {
    if (!_pipeline || _data.empty()) return;
    const size_t bytes = _data.size() * sizeof(float);
    if (bytes > _capacity) {
        if (_instances) _device.DestroyBuffer(_instances);
        _capacity = std::max(bytes, _capacity * 2);
        _instances = _device.MakeBuffer({BufferKind::Vertex, BufferUsage::Dynamic, _capacity, {}, "glow instances"});
        if (!_instances) {
            _capacity = 0;
            return;
        }
    }
    if (!_device.UpdateBuffer(_instances, Bytes(_data))) return;
    std::vector<float> u(&viewProj[0][0], &viewProj[0][0] + 16);
    Push(u, cameraPos);
    Push(u, right);
    Push(u, up);
    u.push_back(time);
    Bindings b;
    b.VertexBuffers[0] = _corners;
    b.VertexBuffers[1] = _instances;
    b.IndexBuffer = _indices;
    _device.ApplyPipeline(_pipeline);
    _device.ApplyBindings(b);
    _device.ApplyUniforms(u);
    _device.Draw(0, 6, Count());
}

}  // namespace Engine
