#pragma once
// Draws one frame of the world into a surface: the scene renderer draws the world
// at the portrait frame's size into a framebuffer of our own, the UI renderer draws
// the canvases over it, and the frame is then placed in the middle of the surface,
// dark bars where the surface is of another shape.
// The world is drawn only after its step, and nothing in the game knows it is drawn.

#include <filesystem>
#include <memory>

#include "engine/frame/World.h"
#include "engine/platform/IRenderSurface.h"
#include "engine/platform/PortraitFraming.h"
#include "engine/platform/gl/GlFramebuffer.h"
#include "engine/render/FrameStats.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gpu/GlDevice.h"
#include "engine/render/ui/UiRenderer.h"

namespace Vorel::App {

class FramePainter {
public:
    /// The colour of the bars beside the portrait frame, a little lighter than black so
    /// that the frame's edge reads.
    static constexpr float c_barGrey = 0.06f;

    /// Makes the GL device and the scene renderer on the GL context current now, which
    /// must stay current whenever the painter is used or destroyed. Shaders come from
    /// `shaderFolder`; one that is missing or fails throws PlatformError naming it.
    FramePainter(Engine::Platform::PortraitFraming framing, const std::filesystem::path& shaderFolder);
    ~FramePainter();
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;

    /// Has `world`'s render textures and kernels on this painter's device from now on,
    /// so that what the GPU paints during frames that are not drawn is there when one is.
    void Adopt(Engine::World& world);
    /// Draws `world` as it is now into `surface`'s portrait frame, the bars around it.
    Engine::FrameStats Draw(Engine::Platform::IRenderSurface& surface, Engine::World& world);
    /// Where the last Draw put the portrait frame, in GL's pixels from the bottom-left.
    Engine::Platform::Viewport LastViewport() const { return _last; }
    /// What the UI of the last Draw cost (its draw calls are also in Draw's total).
    const Engine::UiFrameStats& LastUi() const { return _lastUi; }

private:
    void PlaceInFrame(unsigned surfaceFramebuffer, Engine::Platform::PixelSize surfaceSize) const;

    std::filesystem::path _shaderFolder;
    Engine::Platform::PortraitFraming _framing;
    Engine::Platform::GlFramebuffer _frame;  ///< the world at the portrait frame's size
    std::unique_ptr<Engine::Gpu::GlDevice> _device;
    std::unique_ptr<Engine::SceneRenderer> _renderer;
    std::unique_ptr<Engine::UiRenderer> _ui;
    Engine::Platform::Viewport _last;
    Engine::UiFrameStats _lastUi;
};

}  // namespace Vorel::App
