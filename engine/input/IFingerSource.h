#pragma once
// Where touches come from: a script in headless runs and tests, the mouse or the
// touch screen in a window. The input system polls it once a frame and works out
// downs, moves and ups itself, so a source only has to say what touches now.

#include <vector>

#include "engine/core/Math.h"

namespace Engine {

/// One finger touching the screen at the moment of a poll.
struct Touch {
    int Id = 0;                ///< stays the same while the finger is held; may be reused after it lifts
    Vec2 Position{0, 0};       ///< pixels, origin bottom-left
};

class IFingerSource {
public:
    virtual ~IFingerSource() = default;
    /// Replaces `touches` with the fingers touching now, oldest first; `frame` is the
    /// world's frame count. A tap that begins and ends between two polls must still be
    /// reported for one poll, or it is lost.
    virtual void Poll(long frame, std::vector<Touch>& touches) = 0;
};

}  // namespace Engine
