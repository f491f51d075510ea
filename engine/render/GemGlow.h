#pragma once
// The glow of a gem that shines: a soft halo of its colour behind it, with a few
// four-pointed glints that flash in turn around its rim, so a polished stone
// reads as glowing even at phone size. Every halo of a frame goes in one
// additive, instanced draw.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/InstancedQuads.h"
#include "engine/render/gpu/Device.h"

namespace Engine {

class GemGlow {
public:
    /// Floats of one halo: its centre and the gem's radius, its colour and its strength.
    static constexpr int c_floats = 8;

    /// Loads glow.vert and glow.frag from `shaderFolder` and makes its pipeline on
    /// `device`, which must outlive it; a failure leaves it not ready (see Error).
    GemGlow(Gpu::Device& device, const std::string& shaderFolder);
    ~GemGlow();
    GemGlow(const GemGlow&) = delete;
    GemGlow& operator=(const GemGlow&) = delete;

    bool IsReady() const { return bool(_pipeline); }
    /// Why it is not ready, or empty.
    const std::string& Error() const { return _error; }

    /// Forgets the halos of the last frame.
    void Clear() { _data.clear(); }
    /// A halo behind a gem of world radius `radius` at `center`, as bright as
    /// `strength` (0 adds none; 1 is a full glow).
    void Add(const Vec3& center, float radius, const Rgba& color, float strength);
    int Count() const { return int(_data.size() / c_floats); }

    /// Sends the halos and draws them in one call inside the current pass, facing a
    /// camera at `cameraPos` whose right and up axes are given.
    void Draw(const Mat4& viewProj, const Vec3& cameraPos, const Vec3& right, const Vec3& up, float time);

private:
    Gpu::Device& _device;
    std::string _error;
    Gpu::ShaderId _shader;
    Gpu::PipelineId _pipeline;
    InstancedQuads _quads;
    std::vector<float> _data;
};

}  // namespace Engine
