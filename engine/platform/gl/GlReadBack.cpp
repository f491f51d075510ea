/*
 * Copies a framebuffer's pixels into an Image through the read binding, so the draw binding stays
 * untouched.
 */
#include "engine/platform/gl/GlReadBack.h"

#include <GLES3/gl3.h>

namespace Engine::Platform {

Image ReadFramebuffer(unsigned framebuffer, PixelSize size) {
    GLint readBinding = 0, alignment = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // Rows must be packed without gaps: a caller's alignment of 8 would pad a row of 3 pixels from
    // 12 bytes to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    Image image(size.Width, size.Height);
    glReadPixels(0, 0, size.Width, size.Height, GL_RGBA, GL_UNSIGNED_BYTE, image.Bytes());
    image.FlipRows();  // GL's first row is the bottom one

    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBinding));
    return image;
}

}  // namespace Engine::Platform
