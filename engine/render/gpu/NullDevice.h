#pragma once
// A device without a GPU: it checks every call as any device does and records
// what would have been drawn, so tests and benchmarks can see the draws, uploads
// and state changes of a frame on a machine with no graphics at all.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/render/gpu/Device.h"

namespace Engine::Gpu {

/// One draw as the null device saw it.
struct RecordedDraw {
    PipelineId Pipeline;
    Bindings Bound;
    int First = 0;
    int Count = 0;
    int Instances = 1;
    std::vector<float> Uniforms;  ///< the block applied before the draw
};

/// One kernel run as the null device saw it.
struct RecordedDispatch {
    ComputeId Program;
    TextureId Images[c_maxImages];
    int Groups[3] = {1, 1, 1};
    std::vector<float> Uniforms;
};

class NullDevice final : public Device {
public:
    ~NullDevice() override { DestroyAll(); }

    /// Whether it takes compute kernels (it does unless told not to), so that a test can
    /// walk the path of a device without them.
    void SetComputeSupport(bool supported) { _compute = supported; }
    /// Kernel runs since the last ClearRecord, in order.
    const std::vector<RecordedDispatch>& Dispatches() const { return _dispatches; }

    /// Draws since the last ClearRecord, in order.
    const std::vector<RecordedDraw>& Draws() const { return _draws; }
    /// The clear colour of the latest pass that cleared colour.
    const Rgba& LastClearColor() const { return _clearColor; }
    /// Pipelines in the order they were applied since the last ClearRecord.
    const std::vector<PipelineId>& AppliedPipelines() const { return _applied; }
    void ClearRecord();
    /// What a live buffer holds now (its data as made, then as updated); empty for a stale id.
    std::span<const std::byte> BufferContents(BufferId id) const;

protected:
    bool DoMakeBuffer(BufferRecord& record, std::span<const std::byte> data) override;
    void DoUpdateBuffer(BufferRecord& record, std::span<const std::byte> data) override;
    void DoDestroyBuffer(BufferRecord& record) override { _contents.erase(record.Native); }
    bool DoMakeTexture(TextureRecord&, const TextureDesc&) override { return true; }
    void DoDestroyTexture(TextureRecord&) override {}
    bool DoMakeShader(ShaderRecord& record, const ShaderDesc& desc) override;
    void DoDestroyShader(ShaderRecord&) override {}
    bool DoMakeTarget(TargetRecord&, const TextureRecord*) override { return true; }
    void DoDestroyTarget(TargetRecord&) override {}
    void DoBeginPass(const PassDesc& pass, const TargetRecord* target) override;
    void DoApplyPipeline(PipelineId id, const PipelineRecord&, const ShaderRecord&) override;
    void DoApplyBindings(const Bindings& bindings) override { _bindings = bindings; }
    void DoApplyUniforms(const ShaderRecord&, std::span<const float> block) override;
    void DoDraw(const PipelineRecord& pipeline, int first, int count, int instances) override;
    void DoEndPass() override {}
    bool DoReadPixels(const TargetRecord*, int, int, int, int, std::vector<uint8_t>& rgba) override;
    bool DoSupportsCompute() const override { return _compute; }
    bool DoMakeCompute(ComputeRecord& record, const ComputeDesc& desc) override;
    void DoDestroyCompute(ComputeRecord&) override {}
    void DoDispatch(const ComputeRecord&, const DispatchDesc& desc) override;
    bool DoReadTexture(const TextureRecord&, std::vector<float>&) override { return true; }

private:
    std::unordered_map<uint32_t, std::vector<std::byte>> _contents;  ///< by the buffer's made-up native name
    uint32_t _nextName = 0;
    std::vector<RecordedDraw> _draws;
    std::vector<PipelineId> _applied;
    std::vector<RecordedDispatch> _dispatches;
    bool _compute = true;
    PipelineId _pipeline;
    Bindings _bindings;
    std::vector<float> _uniforms;
    Rgba _clearColor{0, 0, 0, 1};
};

}  // namespace Engine::Gpu
