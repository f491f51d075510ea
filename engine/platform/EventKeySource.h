#pragma once
// The development keys from the platform's key events. A key pressed and released
// between two polls is still reported held for one poll, so no press is lost.

#include <bitset>
#include <vector>

#include "engine/input/IKeySource.h"
#include "engine/platform/PlatformEvent.h"

namespace Engine::Platform {

class EventKeySource final : public IKeySource {
public:
    /// Takes a key event; other events and keys the engine does not know are ignored.
    void Feed(const PlatformEvent& event);
    /// Releases every key (the window lost focus, so no key up will come).
    void ReleaseAll();
    void Poll(long frame, std::vector<KeyCode>& held) override;
    /// Whether `key` is held down now (by the events so far, polled or not).
    bool IsHeld(KeyCode key) const;

private:
    std::bitset<c_keyCount> _down;       ///< held now
    std::bitset<c_keyCount> _pressed;    ///< went down since the last poll
};

}  // namespace Engine::Platform
