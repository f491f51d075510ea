#pragma once
// Quads drawn as instances of one unit square: the blob shadows, the gem's glow and
// the particles each send a few floats per quad (where it stands, how large, what
// colour) and their vertex shader spreads the square's corners from there. This
// owns the square, the stream of instances and the draw they share.

#include <span>
#include <string>

#include "engine/render/gpu/Device.h"
#include "engine/render/gpu/StreamBuffer.h"

namespace Engine {

class InstancedQuads {
public:
    /// Makes the square on `device` (which must outlive it); `instanceFloats`, a
    /// multiple of 4, is what each instance carries. `label` names its buffers in errors.
    InstancedQuads(Gpu::Device& device, int instanceFloats, const std::string& label);
    ~InstancedQuads();
    InstancedQuads(const InstancedQuads&) = delete;
    InstancedQuads& operator=(const InstancedQuads&) = delete;

    /// Whether the square was made (the device's LastError says why not).
    bool IsReady() const { return _corners && _indices; }

    /// The layout of a pipeline that draws these: the square's corner (a vec2 at
    /// location 0), then each instance's floats as vec4s at locations 1, 2, ...
    Gpu::VertexLayout Layout() const;

    /// Sends this frame's instances, `instanceFloats` floats each; false when the
    /// device refused them (nothing is drawn then).
    bool Send(std::span<const float> instances);
    /// Instances of the last Send.
    int Count() const { return _count; }

    /// Draws every instance sent with `pipeline` (made with Layout()) and `uniforms`.
    void Draw(Gpu::PipelineId pipeline, std::span<const float> uniforms);

private:
    Gpu::Device& _device;
    int _instanceFloats;
    Gpu::BufferId _corners, _indices;
    Gpu::StreamBuffer _instances;
    int _count = 0;
};

}  // namespace Engine
