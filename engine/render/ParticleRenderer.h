#pragma once
// Draws every live particle of a frame as a camera-facing quad, all in one
// instanced draw, back to front. Colours are premultiplied by coverage, so a
// glowing (additive) particle and a covering one share the draw: the glowing one
// simply covers less of what is behind it. Each particle's place comes from
// ParticleLook, from its seed and its age, so drawing reads the simulation and
// never changes it. The scene renderer owns one.

#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/render/InstancedQuads.h"
#include "engine/render/gpu/Device.h"

namespace Engine {

/// What the particle pass needs of the camera and the frame.
struct ParticleCamera {
    Mat4 ViewProjection{1};
    Vec3 Position{0};
    Vec3 Right{1, 0, 0};  ///< the camera's right in world space
    Vec3 Up{0, 1, 0};     ///< the camera's up in world space
    Rgba FogColor;
    float FogStart = 0;
    float FogEnd = 0;     ///< no fog unless beyond FogStart
};

class ParticleSystem;

class ParticleRenderer {
public:
    /// Instance floats: position and size, colour, then angle, sprite, glow and one unused.
    static constexpr int c_instanceFloats = 12;

    /// Loads particle.vert and particle.frag from `shaderFolder` and makes the pipeline
    /// on `device`, which must outlive it; on failure Error() says why (the owner logs it).
    ParticleRenderer(Gpu::Device& device, const std::string& shaderFolder);
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    /// Whether the shader and the pipeline were made.
    bool IsReady() const { return _ready; }
    /// The shader or pipeline failure, or empty.
    const std::string& Error() const { return _error; }

    /// Reads the playing ones of `systems` (the scene's, of active objects) and sends their instances to the
    /// device; call before the pass begins.
    void Collect(std::span<const ParticleSystem* const> systems, const ParticleCamera& camera);
    /// Draws the particles collected (one draw, or none); call after the transparent objects.
    void Draw(const ParticleCamera& camera);

    /// Particles collected for this frame.
    int ParticleCount() const { return _particles; }

private:
    struct Sorted {
        float Depth;
        size_t First;  ///< index of its first float in _scratch
    };

    Gpu::Device& _device;
    bool _ready = false;
    std::string _error;
    Gpu::ShaderId _shader;
    Gpu::PipelineId _pipeline;
    InstancedQuads _quads;

    std::vector<float> _data;     ///< the particles back to front
    std::vector<float> _scratch;  ///< the particles before sorting
    std::vector<Sorted> _order;
    int _particles = 0;
    bool _streamed = false;
};

}  // namespace Engine
