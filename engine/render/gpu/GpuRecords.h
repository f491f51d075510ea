#pragma once
// What a device keeps of each live resource: the parts of its description that
// later calls are checked against, and the backend's own names for it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/gpu/GpuDesc.h"

namespace Engine::Gpu {

struct BufferRecord {
    BufferKind Kind = BufferKind::Vertex;
    BufferUsage Usage = BufferUsage::Immutable;
    size_t Size = 0;
    std::string Label;
    uint32_t Native = 0;  ///< the backend's name (a GL buffer), 0 on the null device
};

struct TextureRecord {
    int Width = 0;
    int Height = 0;
    std::string Label;
    uint32_t Native = 0;
    TextureFormat Format = TextureFormat::Rgba8;
    bool Storage = false;
};

struct ComputeRecord {
    std::vector<UniformDecl> Uniforms;
    std::vector<std::string> Images;
    int UniformFloats = 0;               ///< the size of a full uniform block
    std::string Label;
    uint32_t Native = 0;                 ///< the GL program
    std::vector<int> UniformLocations;   ///< one per uniform; -1 where the driver dropped it
};

struct ShaderRecord {
    std::vector<UniformDecl> Uniforms;
    std::vector<std::string> Samplers;
    std::vector<std::string> Attributes;
    int UniformFloats = 0;               ///< the size of a full uniform block
    std::string Label;                   ///< the two source names
    uint32_t Native = 0;                 ///< the GL program
    std::vector<int> UniformLocations;   ///< one per uniform; -1 where the driver dropped it
    std::vector<int> SamplerLocations;
};

struct PipelineRecord {
    PipelineDesc Desc;
};

struct TargetRecord {
    TargetDesc Desc;   ///< Desc.Color: the texture it draws into, if any
    uint32_t Framebuffer = 0;
    uint32_t ColorTexture = 0;
    uint32_t DepthBuffer = 0;
};

/// What a device did since its counters were last reset.
struct DeviceCounters {
    int Passes = 0;
    int PipelineApplies = 0;
    int Draws = 0;
    int InstancedDraws = 0;     ///< draws of more than one instance
    int Instances = 0;          ///< instances over all draws
    int BufferUploads = 0;      ///< buffers made with data, and buffer updates
    size_t UploadBytes = 0;
    int TextureUploads = 0;
    int Dispatches = 0;         ///< kernel runs of at least one group
    long Groups = 0;            ///< work groups over all dispatches
    int Refusals = 0;           ///< calls refused (stale ids, calls out of order, bad sizes)
};

}  // namespace Engine::Gpu
