#pragma once
// A GL ES 3 context that needs no display, drawing into a framebuffer of its own:
// screenshots, and render tests that run where there is no screen (Mesa's
// llvmpipe through EGL's surfaceless platform).
//
//     auto context = OffscreenContext::Create({64, 64});   // current on return
//     glBindFramebuffer(GL_FRAMEBUFFER, context->Framebuffer());
//     ... draw ...
//     WritePng(context->ReadPixels(), "frame.png");

#include <memory>
#include <string>

#include "engine/platform/IRenderSurface.h"
#include "engine/platform/gl/GlFramebuffer.h"

namespace Engine::Platform {

class OffscreenContext final : public IRenderSurface {
public:
    /// A new context, current on this thread, with a colour (RGBA8) and depth-stencil
    /// framebuffer of `size`. Throws PlatformError when no GL ES 3 context can be had
    /// or the size is not from 1 to c_maxPixelSide a side.
    static std::unique_ptr<OffscreenContext> Create(PixelSize size);
    ~OffscreenContext() override;
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    PixelSize DrawableSize() const override;
    unsigned Framebuffer() const override;
    void MakeCurrent() override;
    /// Waits for the GPU to finish the frame: nothing is shown.
    void Present() override;
    Image ReadPixels() const override;

    /// Gives the framebuffer a new size (the context is made current); what was drawn is lost.
    void Resize(PixelSize size);
    /// GL's renderer string (e.g. "llvmpipe (LLVM 15.0.6, 256 bits)"), for logs.
    std::string RendererName() const;

private:
    struct Egl;
    explicit OffscreenContext(std::unique_ptr<Egl> egl);

    std::unique_ptr<Egl> _egl;
    std::unique_ptr<GlFramebuffer> _target;  ///< deleted before the context is
};

}  // namespace Engine::Platform
