#pragma once
// One finger on the screen, from the frame it touches down to the frame it lifts.
// The input system owns it and keeps it at one address for that whole time, so
// gameplay may compare fingers by address ("is this my steering finger?"). It is
// neither copyable nor movable: a handler that took a Finger by value would
// silently compare a copy.

#include "engine/core/Math.h"

namespace Engine {

struct Finger {
    Finger() = default;
    Finger(const Finger&) = delete;
    Finger& operator=(const Finger&) = delete;

    int Index = 0;                          ///< the source's id of this touch, stable from down to up
    Vec2 ScreenPosition{0, 0};              ///< pixels, origin bottom-left
    Vec2 LastScreenPosition{0, 0};          ///< pixels, where it was the frame before
    Vec2 StartScreenPosition{0, 0};         ///< pixels, where it touched down
    Vec2 ScreenDelta{0, 0};                 ///< pixels moved since the frame before
    Vec2 ScaledDelta{0, 0};                 ///< ScreenDelta in the game's drag units (see InputSystem::ScalingFactor)
    float Age = 0;                          ///< seconds held (unscaled: a paused game still ages touches)
    bool StartedOverUi = false;             ///< the down position hit a UI element that takes touches
    bool IsDownThisFrame = false;           ///< true only in the frame it touched down
};

}  // namespace Engine
