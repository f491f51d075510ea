/*
 * Halos gathered by Add pile up in one float array, which Draw sends and draws as instanced quads.
 * Draw leaves the array as it is, so Clear is needed between frames or old halos are drawn again.
 * When any step of the constructor fails, the pipeline stays empty, and Draw then does nothing.
 */
#include "engine/render/GemGlow.h"

#include "engine/render/ShaderFiles.h"

namespace Engine {

using namespace Gpu;

namespace {

void Push(std::vector<float>& out, const Vec3& v) { out.insert(out.end(), {v.x, v.y, v.z}); }

}  // namespace

GemGlow::GemGlow(Device& device, const std::string& folder) : _device(device), _quads(device, c_floats, "glow") {
    ShaderInterface glow{{"a_corner", "i_center", "i_color"},
                         {{"u_viewProj", UniformType::Mat4}, {"u_cameraPos", UniformType::Vec3},
                          {"u_right", UniformType::Vec3}, {"u_up", UniformType::Vec3}, {"u_time", UniformType::Float}},
                         {}};
    auto desc = ReadShaderFiles(folder, "glow", "glow", glow, _error);
    if (!desc) return;
    _shader = _device.MakeShader(*desc);
    if (!_shader || !_quads.IsReady()) {
        _error = _device.LastError();
        return;
    }
    PipelineDesc p;
    p.Shader = _shader;
    p.Layout = _quads.Layout();
    // Light added over what is behind, hidden by what stands in front, writing no depth.
    p.State = {BlendMode::Additive, true, false, CullMode::None, 0};
    p.Label = "gem glow";
    _pipeline = _device.MakePipeline(p);
    if (!_pipeline) _error = _device.LastError();
}

GemGlow::~GemGlow() {
    if (_pipeline) _device.DestroyPipeline(_pipeline);
    if (_shader) _device.DestroyShader(_shader);
}

void GemGlow::Add(const Vec3& center, float radius, const Rgba& color, float strength) {
    strength = Clamp01(strength);
    if (strength <= 0 || radius <= 0) return;
    // These eight floats must match c_floats, by which Count divides, and the order in which the
    // shader reads i_center and i_color.
    _data.insert(_data.end(), {center.x, center.y, center.z, radius, color.r, color.g, color.b, strength});
}

void GemGlow::Draw(const Mat4& viewProj, const Vec3& cameraPos, const Vec3& right, const Vec3& up, float time) {
    if (!_pipeline || _data.empty() || !_quads.Send(_data)) return;
    // Packed in the order the constructor declares the uniforms: 16 + 3 + 3 + 3 + 1 = 26 floats,
    // with no padding between the vectors.
    std::vector<float> u(&viewProj[0][0], &viewProj[0][0] + 16);
    Push(u, cameraPos);
    Push(u, right);
    Push(u, up);
    u.push_back(time);
    _quads.Draw(_pipeline, u);
}

}  // namespace Engine
