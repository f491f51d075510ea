#pragma once
// What a frame is drawn into: a window's back buffer or an offscreen framebuffer.
// The app draws through this alone, so the same frame code serves the window, the
// screenshot and the render tests.

#include "engine/platform/Image.h"
#include "engine/platform/PixelSize.h"

namespace Engine::Platform {

class IRenderSurface {
public:
    virtual ~IRenderSurface() = default;
    /// The pixels drawn into now (a window's may change as it is resized).
    virtual PixelSize DrawableSize() const = 0;
    /// The GL framebuffer object a pass draws into; 0 is a window's own.
    virtual unsigned Framebuffer() const = 0;
    /// Makes this surface's GL context current on the calling thread.
    virtual void MakeCurrent() = 0;
    /// Shows the frame drawn (a window swaps its buffers; offscreen, nothing happens).
    virtual void Present() = 0;
    /// What has been drawn so far, read back with the top row first.
    virtual Image ReadPixels() const = 0;
};

}  // namespace Engine::Platform
