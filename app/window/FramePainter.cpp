/*
 * Paints a world at the portrait frame's size into an offscreen framebuffer, then copies that onto
 * the surface. The scene and UI renderers share one GL device, to which Adopt also ties the
 * world's graphics. Draw keeps the viewport and the UI's cost for callers to ask about afterwards.
 */
#include "app/window/FramePainter.h"

#include <GLES3/gl3.h>

#include "engine/platform/PlatformError.h"
#include "engine/render/Graphics.h"

namespace Vorel::App {

// The framebuffer starts at 1 by 1 because the device needs its name; Draw gives it the real size.
// If the body throws, the destructor does not run, but members die in reverse order, so the
// renderers still go before the device.
FramePainter::FramePainter(Engine::Platform::PortraitFraming framing, const std::filesystem::path& shaderFolder)
    : _shaderFolder(shaderFolder),
      _framing(framing),
      _frame({1, 1}),
      _device(std::make_unique<Engine::Gpu::GlDevice>(_frame.Name())),
      _renderer(std::make_unique<Engine::SceneRenderer>(*_device, shaderFolder.string())),
      _ui(std::make_unique<Engine::UiRenderer>(*_device, shaderFolder.string())) {
    if (!_renderer->IsReady()) throw Engine::Platform::PlatformError("renderer: " + _renderer->Error());
    if (!_ui->IsReady()) throw Engine::Platform::PlatformError("UI renderer: " + _ui->Error());
    _ui->UseFont(_renderer->Texts());
}

FramePainter::~FramePainter() {
    // The renderer's GPU copies go back to the device before the device goes.
    _ui.reset();
    _renderer.reset();
    _device.reset();
}

void FramePainter::Adopt(Engine::World& world) { world.Get<Engine::Graphics>().UseDevice(*_device, _shaderFolder.string()); }

Engine::FrameStats FramePainter::Draw(Engine::Platform::IRenderSurface& surface, Engine::World& world) {
    const Engine::Platform::PixelSize size = surface.DrawableSize();
    _last = _framing.Fit(size);
    // A surface with no room gets nothing drawn and empty stats; _lastUi then still holds the
    // previous drawing's cost.
    if (_last.Width < 1 || _last.Height < 1) return {};
    _frame.Resize({_last.Width, _last.Height});
    Engine::FrameStats stats = _renderer->Draw(world, {_last.Width, _last.Height, {}});
    _lastUi = _ui->Draw(world, {_last.Width, _last.Height, {}});
    stats.DrawCalls += _lastUi.DrawCalls;
    stats.Refusals += _lastUi.Refusals;
    PlaceInFrame(surface.Framebuffer(), size);
    return stats;
}

void FramePainter::PlaceInFrame(unsigned surfaceFramebuffer, Engine::Platform::PixelSize surfaceSize) const {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, surfaceFramebuffer);
    glViewport(0, 0, surfaceSize.Width, surfaceSize.Height);
    // Scissor and colour mask also limit glClear, so leftovers from the renderers could leave bars
    // unpainted.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(c_barGrey, c_barGrey, c_barGrey, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _frame.Name());
    // Source and target are the same size, so pixels are copied one to one.
    glBlitFramebuffer(0, 0, _last.Width, _last.Height, _last.X, _last.Y, _last.X + _last.Width, _last.Y + _last.Height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, surfaceFramebuffer);
}

}  // namespace Vorel::App
