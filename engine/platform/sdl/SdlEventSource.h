#pragma once
// The window's events from SDL's queue, as platform events: mouse and touch as
// pointers in drawable pixels, the keys the engine knows, size and visibility.

#include "engine/platform/IEventSource.h"

namespace Engine::Platform {

class SdlWindow;

class SdlEventSource final : public IEventSource {
public:
    /// Reads the events of `window`, which must outlive this source.
    explicit SdlEventSource(const SdlWindow& window);
    /// Takes the next event that means something to the game; false when none waits.
    bool Poll(PlatformEvent& event) override;

private:
    const SdlWindow& _window;
};

}  // namespace Engine::Platform
