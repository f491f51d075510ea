#pragma once
// Where key presses come from: a script in headless runs and tests, the keyboard
// in a window. The key system polls it once a frame and works out presses and
// releases itself, so a source only has to say which keys are held now.

#include <vector>

#include "engine/input/KeyCode.h"

namespace Engine {

class IKeySource {
public:
    virtual ~IKeySource() = default;
    /// Replaces `held` with the keys held down now; `frame` is the world's frame
    /// count. A key pressed and released between two polls must still be reported
    /// for one poll, or the press is lost.
    virtual void Poll(long frame, std::vector<KeyCode>& held) = 0;
};

}  // namespace Engine
