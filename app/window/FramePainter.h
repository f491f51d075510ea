#pragma once
// Draws one frame of the world into a surface: the portrait frame in the middle,
// dark bars where the window is of another shape. The world is drawn only after
// its step, and nothing in the game knows it is drawn.

#include "engine/frame/World.h"
#include "engine/platform/IRenderSurface.h"
#include "engine/platform/PortraitFraming.h"

namespace Vorel::App {

class FramePainter {
public:
    /// The colour of the bars beside the portrait frame, a little lighter than black so
    /// that the frame's edge reads.
    static constexpr float c_barGrey = 0.06f;
    /// The sky's colour where the world is not drawn yet.
    static constexpr float c_sky[3] = {0.55f, 0.78f, 0.96f};

    /// Paints in `surface`'s GL context, which must be current whenever Draw is called.
    explicit FramePainter(Engine::Platform::PortraitFraming framing);

    /// Draws `world` as it is now into `surface`'s framed viewport, the bars around it.
    void Draw(Engine::Platform::IRenderSurface& surface, Engine::World& world);
    /// Where the last Draw put the portrait frame, in GL's pixels from the bottom-left.
    Engine::Platform::Viewport LastViewport() const { return _last; }

private:
    Engine::Platform::PortraitFraming _framing;
    Engine::Platform::Viewport _last;
};

}  // namespace Vorel::App
