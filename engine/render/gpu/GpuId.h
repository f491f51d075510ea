#pragma once
// Names a GPU resource by its slot in the device's pool and the generation that
// slot had when it was made, so that an id kept after its resource was destroyed
// (or after the slot went to a new resource) is refused instead of reaching
// whatever lives there now. The tag keeps a buffer id from passing for a texture's.

#include <cstdint>

namespace Engine::Gpu {

template <class Tag>
struct GpuId {
    uint32_t Index = 0;
    uint32_t Generation = 0;  ///< 0 never names a live resource
    bool operator==(const GpuId&) const = default;
    /// True for an id that names (or named) a resource, whether or not it is still alive.
    explicit operator bool() const { return Generation != 0; }
};

struct BufferTag;
struct TextureTag;
struct ShaderTag;
struct PipelineTag;
struct TargetTag;
struct ComputeTag;

using BufferId = GpuId<BufferTag>;
using TextureId = GpuId<TextureTag>;
using ShaderId = GpuId<ShaderTag>;
using PipelineId = GpuId<PipelineTag>;
using TargetId = GpuId<TargetTag>;
using ComputeId = GpuId<ComputeTag>;

}  // namespace Engine::Gpu
