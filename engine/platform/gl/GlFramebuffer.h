#pragma once
// A framebuffer object of our own with a colour (RGBA8) and a depth-stencil buffer:
// the offscreen context's surface, and the frame the world is drawn in before it is
// placed in its portrait frame.

#include "engine/platform/PixelSize.h"

namespace Engine::Platform {

class GlFramebuffer {
public:
    /// Makes the buffers on the current GL context. Throws PlatformError for a size
    /// beyond the GPU's or a framebuffer the driver calls incomplete.
    explicit GlFramebuffer(PixelSize size);
    /// Deletes the buffers; the context they were made on must be current.
    ~GlFramebuffer();
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    /// The GL name of the framebuffer; it stays the same across resizes.
    unsigned Name() const { return _framebuffer; }
    PixelSize Size() const { return _size; }
    /// Gives the buffers a new size (what was drawn is lost); throws as the constructor does.
    void Resize(PixelSize size);

    /// Forgets the buffers without a GL call, for when their context is gone or cannot
    /// be made current (they go with the context).
    void Abandon() { _framebuffer = _colour = _depth = 0; }

private:
    void Allocate(PixelSize size);
    void Release();

    PixelSize _size;
    unsigned _framebuffer = 0;
    unsigned _colour = 0;
    unsigned _depth = 0;
};

}  // namespace Engine::Platform
