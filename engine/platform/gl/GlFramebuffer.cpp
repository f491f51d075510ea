/*
 * Owns one framebuffer object and its two renderbuffers. The constructor makes the names once and
 * Allocate gives them storage; Resize runs Allocate again on the same names. All of this, and
 * Release, needs the owning context current. Abandon zeroes the names, which leaves Release
 * nothing to delete.
 */
#include "engine/platform/gl/GlFramebuffer.h"

#include <GLES3/gl3.h>

#include "engine/platform/PlatformError.h"

namespace Engine::Platform {

namespace {

void CheckSize(PixelSize size) {
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSide);
    if (size.Width < 1 || size.Height < 1 || size.Width > maxSide || size.Height > maxSide)
        throw PlatformError("GL: a framebuffer of " + ToString(size) + " pixels cannot be made (1 to " +
                            std::to_string(maxSide) + " a side on this GPU)");
}

}  // namespace

GlFramebuffer::GlFramebuffer(PixelSize size) {
    CheckSize(size);
    glGenRenderbuffers(1, &_colour);
    glGenRenderbuffers(1, &_depth);
    glGenFramebuffers(1, &_framebuffer);
    // A constructor that throws gets no destructor call, so the names are released by hand.
    try {
        Allocate(size);
    } catch (...) {
        Release();
        throw;
    }
}

GlFramebuffer::~GlFramebuffer() { Release(); }

void GlFramebuffer::Release() {
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    if (_colour) glDeleteRenderbuffers(1, &_colour);
    if (_depth) glDeleteRenderbuffers(1, &_depth);
    _framebuffer = _colour = _depth = 0;
}

void GlFramebuffer::Resize(PixelSize size) {
    // What was drawn survives when the size does not change.
    if (size == _size) return;
    CheckSize(size);
    Allocate(size);
}

void GlFramebuffer::Allocate(PixelSize size) {
    // The caller's bindings are noted here and put back before the status is judged, so a throw
    // for an incomplete framebuffer leaves them restored too.
    GLint previousFramebuffer = 0, previousRenderbuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, _colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.Width, size.Height);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.Width, size.Height);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previousRenderbuffer));
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw PlatformError("GL: a framebuffer of " + ToString(size) + " pixels is incomplete");
    _size = size;
}

}  // namespace Engine::Platform
