#pragma once
// What the system tells the game between two frames, in the platform's own terms
// but free of any one platform's types: every backend turns its events into these.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/PixelSize.h"

namespace Engine::Platform {

enum class PlatformEventType {
    Quit,          ///< the player closed the window or the system asks the game to end
    Resized,       ///< the drawable area has a new Size
    Hidden,        ///< minimised or otherwise out of sight: the game's time stops
    Shown,         ///< back in sight after Hidden
    FocusLost,     ///< keys and buttons held now will not report their release
    PointerDown,   ///< a mouse button or a finger touched down at Position
    PointerMove,   ///< a held pointer moved to Position
    PointerUp,     ///< a pointer lifted at Position
    KeyDown,       ///< Key went down (repeats of a held key are not reported)
    KeyUp,         ///< Key went up
};

struct PlatformEvent {
    PlatformEventType Type = PlatformEventType::Quit;
    int64_t Pointer = 0;     ///< pointer events: c_mousePointer for the mouse, else the touch's own id
    Vec2 Position{0, 0};     ///< pointer events: drawable pixels, origin top-left
    KeyCode Key = KeyCode::Count;  ///< key events: the key; Count for one the engine does not know
    PixelSize Size;          ///< Resized: the new drawable size
};

/// The pointer id of the mouse (touch ids of the platform are never negative).
inline constexpr int64_t c_mousePointer = -1;

}  // namespace Engine::Platform
