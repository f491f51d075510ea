/*
 * Fits the game screen's shape into a drawable and maps points through the result. Fit is worked
 * out afresh on each call and keeps no state, so the drawable passed to ToGameScreen must be the
 * one the frame was drawn for.
 */
#include "engine/platform/PortraitFraming.h"

#include <algorithm>
#include <cmath>

namespace Engine::Platform {

PortraitFraming::PortraitFraming(Vec2 gameScreen) : _gameScreen(gameScreen) {}

Viewport PortraitFraming::Fit(PixelSize drawable) const {
    if (drawable.Width <= 0 || drawable.Height <= 0 || !(_gameScreen.x > 0) || !(_gameScreen.y > 0)) return {};
    const double aspect = static_cast<double>(_gameScreen.x) / _gameScreen.y;
    // Full width is tried first. A 540x960 screen in 1920x1080 would be 3413 high, so the height
    // becomes 1080, the width 608 and X (1920 - 608) / 2 = 656.
    int width = drawable.Width;
    int height = static_cast<int>(std::lround(width / aspect));
    if (height > drawable.Height) {  // too tall for the window: bars at the left and right
        height = drawable.Height;
        width = static_cast<int>(std::lround(height * aspect));
    }
    width = std::clamp(width, 1, drawable.Width);
    height = std::clamp(height, 1, drawable.Height);
    return {(drawable.Width - width) / 2, (drawable.Height - height) / 2, width, height};
}

Vec2 PortraitFraming::ToGameScreen(Vec2 drawablePoint, PixelSize drawable) const {
    const Viewport view = Fit(drawable);
    if (view.Width == 0) return {0, 0};
    const float fromLeft = drawablePoint.x - static_cast<float>(view.X);
    // Y is flipped from top-left to bottom-left origin before the bar below is taken off.
    const float fromBottom = static_cast<float>(drawable.Height) - drawablePoint.y - static_cast<float>(view.Y);
    return {fromLeft * _gameScreen.x / static_cast<float>(view.Width),
            fromBottom * _gameScreen.y / static_cast<float>(view.Height)};
}

bool PortraitFraming::OnScreen(Vec2 gamePoint) const {
    return gamePoint.x >= 0 && gamePoint.y >= 0 && gamePoint.x <= _gameScreen.x && gamePoint.y <= _gameScreen.y;
}

Vec2 PortraitFraming::ClampToScreen(Vec2 gamePoint) const {
    return {std::clamp(gamePoint.x, 0.0f, _gameScreen.x), std::clamp(gamePoint.y, 0.0f, _gameScreen.y)};
}

}  // namespace Engine::Platform
