#pragma once
// The game is laid out for a portrait phone screen. A window of any other shape
// shows that screen as large as it fits, centred, with bars on the remaining
// sides, so that the world and the UI are framed as on a phone whatever the window.

#include <optional>

#include "engine/core/Math.h"
#include "engine/platform/PixelSize.h"

namespace Engine::Platform {

/// A rectangle of a framebuffer in GL's terms: pixels from the bottom-left corner.
struct Viewport {
    int X = 0;       ///< pixels from the left edge
    int Y = 0;       ///< pixels from the bottom edge
    int Width = 0;   ///< pixels
    int Height = 0;  ///< pixels
    friend bool operator==(const Viewport&, const Viewport&) = default;
};

class PortraitFraming {
public:
    /// Frames a game screen of `gameScreen` pixels (its shape is what is kept).
    explicit PortraitFraming(Vec2 gameScreen);

    /// The game screen's size in pixels.
    Vec2 GameScreen() const { return _gameScreen; }
    /// The largest rectangle of the game screen's shape centred in `drawable`.
    Viewport Fit(PixelSize drawable) const;
    /// A point of the drawable (pixels, origin top-left) in game screen pixels (origin
    /// bottom-left); may lie outside the game screen when the point is on a bar.
    Vec2 ToGameScreen(Vec2 drawablePoint, PixelSize drawable) const;
    /// Whether a game screen point lies on the game screen (edges included).
    bool OnScreen(Vec2 gamePoint) const;
    /// The point moved onto the game screen's nearest edge if it lies beyond it.
    Vec2 ClampToScreen(Vec2 gamePoint) const;

private:
    Vec2 _gameScreen;
};

}  // namespace Engine::Platform
