#include "app/window/FramePainter.h"

#include <GLES3/gl3.h>

namespace Vorel::App {

FramePainter::FramePainter(Engine::Platform::PortraitFraming framing) : _framing(framing) {}

void FramePainter::Draw(Engine::Platform::IRenderSurface& surface, Engine::World& /*world*/) {
    const Engine::Platform::PixelSize size = surface.DrawableSize();
    _last = _framing.Fit(size);
    glBindFramebuffer(GL_FRAMEBUFFER, surface.Framebuffer());
    glViewport(0, 0, size.Width, size.Height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c_barGrey, c_barGrey, c_barGrey, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    glEnable(GL_SCISSOR_TEST);
    glScissor(_last.X, _last.Y, _last.Width, _last.Height);
    glViewport(_last.X, _last.Y, _last.Width, _last.Height);
    glClearColor(c_sky[0], c_sky[1], c_sky[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace Vorel::App
