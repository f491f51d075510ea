#pragma once
// The device on OpenGL ES 3.0 (and so WebGL 2): calls that passed the device's
// checks translated into GL. Applying a pipeline sets every piece of state a draw
// depends on (program, blend, depth, cull, polygon offset, vertex inputs), so no
// draw inherits another's. Needs a current GL ES 3 context for all of its life.
// Compute kernels are its only GL ES 3.1 calls, made only where the context is 3.1
// or newer, as asked at run time; elsewhere SupportsCompute says no.

#include "engine/render/gpu/Device.h"

namespace Engine::Gpu {

class GlDevice final : public Device {
public:
    /// On the context current now; `defaultFramebuffer` is what an empty target draws
    /// to (0 for a window, the offscreen context's own framebuffer otherwise).
    /// `allowCompute` false leaves compute kernels off even where the context has
    /// them, as a WebGL 2 context would.
    explicit GlDevice(unsigned defaultFramebuffer = 0, bool allowCompute = true);
    ~GlDevice() override;

    /// The driver's renderer string, for logs.
    static std::string RendererName();

protected:
    bool DoMakeBuffer(BufferRecord& record, std::span<const std::byte> data) override;
    void DoUpdateBuffer(BufferRecord& record, std::span<const std::byte> data) override;
    void DoDestroyBuffer(BufferRecord& record) override;
    bool DoMakeTexture(TextureRecord& record, const TextureDesc& desc) override;
    void DoDestroyTexture(TextureRecord& record) override;
    bool DoMakeShader(ShaderRecord& record, const ShaderDesc& desc) override;
    void DoDestroyShader(ShaderRecord& record) override;
    bool DoMakeTarget(TargetRecord& record, const TextureRecord* color) override;
    void DoDestroyTarget(TargetRecord& record) override;
    void DoBeginPass(const PassDesc& pass, const TargetRecord* target) override;
    void DoApplyPipeline(PipelineId id, const PipelineRecord& pipeline, const ShaderRecord& shader) override;
    void DoApplyBindings(const Bindings& bindings) override;
    void DoApplyUniforms(const ShaderRecord& shader, std::span<const float> block) override;
    void DoDraw(const PipelineRecord& pipeline, int first, int count, int instances) override;
    void DoEndPass() override;
    bool DoReadPixels(const TargetRecord* target, int x, int y, int width, int height,
                      std::vector<uint8_t>& rgba) override;
    bool DoSupportsCompute() const override { return _compute; }
    bool DoMakeCompute(ComputeRecord& record, const ComputeDesc& desc) override;
    void DoDestroyCompute(ComputeRecord& record) override;
    void DoDispatch(const ComputeRecord& program, const DispatchDesc& desc) override;
    bool DoReadTexture(const TextureRecord& texture, std::vector<float>& rgba) override;

private:
    unsigned Compile(unsigned stage, const std::string& source, const std::string& name);
    bool FailedOnGlError(const std::string& what);

    unsigned _defaultFramebuffer = 0;
    bool _compute = false;          ///< the context runs compute kernels and they are allowed
    unsigned _vertexArray = 0;
    unsigned _framebuffer = 0;      ///< bound by the current pass
    const PipelineRecord* _pipeline = nullptr;
    size_t _indexOffset = 0;        ///< bytes, of the bound index buffer
    int _enabledAttributes = 0;     ///< attribute locations 0.._enabledAttributes-1 may be on
};

}  // namespace Engine::Gpu
