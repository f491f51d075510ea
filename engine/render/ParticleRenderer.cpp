#include "engine/render/ParticleRenderer.h"

#include <algorithm>

#include "engine/fx/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleLook.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderFiles.h"

namespace Engine {

using namespace Gpu;

namespace {

/// The tint a particle renderer's material gives its system (the paint booth's
/// spray takes its paint colour there), or white.
Rgba MaterialTint(const ParticleSystem& system) {
    const auto* renderer = system.GetComponent<Renderer>();
    const Material* material = renderer ? renderer->DrawnMaterial() : nullptr;
    if (!material || !material->HasProperty("_Color")) return {};
    return material->GetColor("_Color");
}

Rgba Times(const Rgba& a, const Rgba& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

/// How much of what is behind a glowing particle still shows through it: on the
/// game's pale world pure addition would turn every flame white.
constexpr float c_glow = 0.45f;

void PushInstance(std::vector<float>& out, const ParticlePose& pose, ParticleSprite sprite, float glow) {
    const Vec3& at = pose.Position;
    const Rgba& c = pose.Color;
    out.insert(out.end(), {at.x, at.y, at.z, pose.Size, c.r, c.g, c.b, c.a, pose.Angle, float(int(sprite)), glow, 0});
}

}  // namespace

ParticleRenderer::ParticleRenderer(Device& device, const std::string& shaderFolder)
    : _device(device), _quads(device, c_instanceFloats, "particle") {
    const ShaderInterface interface{{"a_corner", "i_posSize", "i_color", "i_look"},
                                    {{"u_viewProj", UniformType::Mat4},
                                     {"u_cameraPos", UniformType::Vec3},
                                     {"u_cameraRight", UniformType::Vec3},
                                     {"u_cameraUp", UniformType::Vec3},
                                     {"u_fogColor", UniformType::Vec3},
                                     {"u_fogRange", UniformType::Vec2}},
                                    {}};
    auto desc = ReadShaderFiles(shaderFolder, "particle", "particle", interface, _error);
    if (desc) _shader = device.MakeShader(*desc);
    if (desc && !_shader) _error = device.LastError();
    if (!_shader) return;
    PipelineDesc p;
    p.Shader = _shader;
    p.Layout = _quads.Layout();
    // Particles are seen through one another: they test depth against the world
    // but write none, so they never hide each other or the transparent objects.
    p.State = {BlendMode::Premultiplied, true, false, CullMode::None, 0};
    p.Label = "particles";
    _pipeline = device.MakePipeline(p);
    _ready = _quads.IsReady() && _pipeline;
    if (!_ready) _error = device.LastError();
}

ParticleRenderer::~ParticleRenderer() {
    if (_pipeline) _device.DestroyPipeline(_pipeline);
    if (_shader) _device.DestroyShader(_shader);
}

void ParticleRenderer::Collect(std::span<const ParticleSystem* const> systems, const ParticleCamera& camera) {
    _data.clear();
    _scratch.clear();
    _order.clear();
    _particles = 0;
    _streamed = false;
    if (!_ready) return;
    for (const ParticleSystem* system : systems) {
        if (!system->Enabled() || system->Particles().empty()) continue;
        const Mat4& toWorld = system->Owner().GetTransform().LocalToWorld();
        const Rgba tint = MaterialTint(*system);
        for (const Particle& particle : system->Particles()) {
            ParticlePose pose = PoseOf(*system, particle, toWorld);
            if (pose.Size <= 0) continue;
            pose.Color = Times(pose.Color, tint);
            _order.push_back({glm::length(pose.Position - camera.Position), _scratch.size()});
            PushInstance(_scratch, pose, system->Sprite, system->Additive ? c_glow : 0.0f);
            ++_particles;
        }
    }
    // Particles cover what is behind them, some less than others: the far ones first.
    std::sort(_order.begin(), _order.end(), [](const Sorted& x, const Sorted& y) { return x.Depth > y.Depth; });
    for (const Sorted& o : _order)
        _data.insert(_data.end(), _scratch.begin() + long(o.First), _scratch.begin() + long(o.First) + c_instanceFloats);
    _streamed = _quads.Send(_data);
}

void ParticleRenderer::Draw(const ParticleCamera& camera) {
    if (!_streamed || _particles == 0) return;
    std::vector<float> u;
    u.reserve(30);
    const Mat4& m = camera.ViewProjection;
    u.insert(u.end(), &m[0][0], &m[0][0] + 16);
    for (const Vec3& v : {camera.Position, camera.Right, camera.Up}) u.insert(u.end(), {v.x, v.y, v.z});
    u.insert(u.end(), {camera.FogColor.r, camera.FogColor.g, camera.FogColor.b, camera.FogStart, camera.FogEnd});
    _quads.Draw(_pipeline, u);
}

}  // namespace Engine
