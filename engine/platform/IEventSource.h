#pragma once
// Where the platform's events come from: the window's event queue on the desktop,
// the page's listeners in the browser.

#include "engine/platform/PlatformEvent.h"

namespace Engine::Platform {

class IEventSource {
public:
    virtual ~IEventSource() = default;
    /// Takes the next waiting event into `event`; false when none waits. Never blocks.
    virtual bool Poll(PlatformEvent& event) = 0;
};

}  // namespace Engine::Platform
