#pragma once
// The GPU as the renderer sees it: resources made from descriptions and named by
// ids, and explicit passes of draws. This class checks every call the same way on
// every backend (stale ids, calls out of order, sizes that do not fit) and refuses
// what is wrong with a reason in LastError, never a crash; the backends below it
// (NullDevice, GlDevice) only translate calls that passed.
//
// A frame is: BeginPass, then for each draw ApplyPipeline, ApplyBindings,
// ApplyUniforms, Draw (several draws may share what was applied), then EndPass.
// Applying a pipeline forgets the bindings and uniforms applied before it, so one
// draw's state never reaches the next pipeline's draws.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/gpu/GpuDesc.h"
#include "engine/render/gpu/GpuPool.h"
#include "engine/render/gpu/GpuRecords.h"

namespace Engine::Gpu {

class Device {
public:
    virtual ~Device() = default;
    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    /// A new buffer, or an empty id (see LastError) for a size of 0 or data larger than the size.
    BufferId MakeBuffer(const BufferDesc& desc);
    /// Rewrites a Dynamic buffer from its start; refused for Immutable ones and data past its size.
    bool UpdateBuffer(BufferId id, std::span<const std::byte> data);
    bool DestroyBuffer(BufferId id);

    /// A new texture, or an empty id for a size of 0, pixels of the wrong count, or
    /// pixels for a float format.
    TextureId MakeTexture(const TextureDesc& desc);
    bool DestroyTexture(TextureId id);

    /// A compiled and linked shader, or an empty id with LastError naming the
    /// source file and the driver's message.
    ShaderId MakeShader(const ShaderDesc& desc);
    bool DestroyShader(ShaderId id);

    /// A pipeline of a live shader, or an empty id for a stale shader or a layout
    /// that names a location the shader lacks or a buffer without a stride.
    PipelineId MakePipeline(const PipelineDesc& desc);
    bool DestroyPipeline(PipelineId id);

    /// An offscreen colour (RGBA8) target with an optional depth buffer, or one that
    /// draws into a live Storage texture of its size. Destroying the texture first
    /// leaves the target refusing passes.
    TargetId MakeTarget(const TargetDesc& desc);
    bool DestroyTarget(TargetId id);

    /// Whether compute kernels run on this device (GL ES 3.1 and up); where they do
    /// not, MakeCompute is refused and a caller draws a pass instead.
    bool SupportsCompute() const { return DoSupportsCompute(); }
    /// A compiled kernel, or an empty id with LastError naming its source and the driver's message.
    ComputeId MakeCompute(const ComputeDesc& desc);
    bool DestroyCompute(ComputeId id);
    /// Runs a kernel over its groups, outside a pass; every later call sees what it
    /// wrote. Refused for a stale kernel, a wrong uniform block or an image that is
    /// not a live Storage texture; groups of 0 run nothing and pass.
    bool Dispatch(const DispatchDesc& desc);

    /// Starts a pass on its target (or the default framebuffer) and clears as asked.
    bool BeginPass(const PassDesc& pass);
    /// Sets the whole render state and shader of the next draws; forgets earlier bindings and uniforms.
    bool ApplyPipeline(PipelineId id);
    /// The buffers and textures of the next draws; each buffer the layout reads must be live.
    bool ApplyBindings(const Bindings& bindings);
    /// Every uniform of the pipeline's shader, packed in its declared order (FloatsOf each).
    bool ApplyUniforms(std::span<const float> block);
    /// Draws `count` indices (or vertices, without an index buffer) from `first`,
    /// `instances` times; refused unless pipeline, bindings and uniforms are applied.
    bool Draw(int first, int count, int instances = 1);
    bool EndPass();

    /// Reads a rectangle of a target (empty: the default framebuffer) as RGBA8,
    /// rows bottom-up; outside a pass. The null device reads back its clear colour.
    bool ReadPixels(TargetId target, int x, int y, int width, int height, std::vector<uint8_t>& rgba);
    /// Reads a whole float Storage texture, four floats a texel (a missing channel
    /// reads 0, a missing alpha 1), rows bottom-up; outside a pass. For tests: the
    /// game never reads a texture back. The null device reads zeros.
    bool ReadTexture(TextureId texture, std::vector<float>& rgba);

    /// Why the latest refused call was refused.
    const std::string& LastError() const { return _lastError; }
    const DeviceCounters& Counters() const { return _counters; }
    void ResetCounters() { _counters = {}; }
    /// How many resources of all kinds are alive (leak checks in tests).
    size_t LiveResources() const;
    /// Expires when the device is destroyed, so that one who keeps the device without
    /// owning it can tell that it and its resources are gone.
    std::weak_ptr<const bool> Lifetime() const { return _lifetime; }

protected:
    /// Frees every resource still alive; a backend's destructor calls it while it can still free them.
    void DestroyAll();

    // Backend hooks: called only for calls that passed the checks. A make hook
    // fills the record's native names and returns false (with Refuse) on failure.
    virtual bool DoMakeBuffer(BufferRecord& record, std::span<const std::byte> data) = 0;
    virtual void DoUpdateBuffer(BufferRecord& record, std::span<const std::byte> data) = 0;
    virtual void DoDestroyBuffer(BufferRecord& record) = 0;
    virtual bool DoMakeTexture(TextureRecord& record, const TextureDesc& desc) = 0;
    virtual void DoDestroyTexture(TextureRecord& record) = 0;
    virtual bool DoMakeShader(ShaderRecord& record, const ShaderDesc& desc) = 0;
    virtual void DoDestroyShader(ShaderRecord& record) = 0;
    /// `color` is the texture a target draws into, or null for one with a colour buffer of its own.
    virtual bool DoMakeTarget(TargetRecord& record, const TextureRecord* color) = 0;
    virtual void DoDestroyTarget(TargetRecord& record) = 0;
    virtual void DoBeginPass(const PassDesc& pass, const TargetRecord* target) = 0;
    virtual void DoApplyPipeline(PipelineId id, const PipelineRecord& pipeline, const ShaderRecord& shader) = 0;
    virtual void DoApplyBindings(const Bindings& bindings) = 0;
    virtual void DoApplyUniforms(const ShaderRecord& shader, std::span<const float> block) = 0;
    virtual void DoDraw(const PipelineRecord& pipeline, int first, int count, int instances) = 0;
    virtual void DoEndPass() = 0;
    virtual bool DoReadPixels(const TargetRecord* target, int x, int y, int width, int height,
                              std::vector<uint8_t>& rgba) = 0;
    virtual bool DoSupportsCompute() const = 0;
    virtual bool DoMakeCompute(ComputeRecord& record, const ComputeDesc& desc) = 0;
    virtual void DoDestroyCompute(ComputeRecord& record) = 0;
    virtual void DoDispatch(const ComputeRecord& program, const DispatchDesc& desc) = 0;
    virtual bool DoReadTexture(const TextureRecord& texture, std::vector<float>& rgba) = 0;

    /// Records why a call is refused; returns false for the caller to pass on.
    bool Refuse(std::string reason);
    const BufferRecord* Buffer(BufferId id) const { return _buffers.Get(id); }
    const TextureRecord* Texture(TextureId id) const { return _textures.Get(id); }

private:
    bool CheckLayout(const PipelineDesc& desc, const ShaderRecord& shader);
    bool CheckDrawRange(const PipelineRecord& pipeline, int first, int count);

    GpuPool<BufferTag, BufferRecord> _buffers;
    GpuPool<TextureTag, TextureRecord> _textures;
    GpuPool<ShaderTag, ShaderRecord> _shaders;
    GpuPool<PipelineTag, PipelineRecord> _pipelines;
    GpuPool<TargetTag, TargetRecord> _targets;
    GpuPool<ComputeTag, ComputeRecord> _computes;

    // What the current pass has applied so far.
    bool _inPass = false;
    PipelineId _pipeline;
    bool _bound = false;
    bool _uniformsSet = false;
    Bindings _bindings;

    std::string _lastError;
    DeviceCounters _counters;
    std::shared_ptr<const bool> _lifetime = std::make_shared<const bool>(true);
};

}  // namespace Engine::Gpu
