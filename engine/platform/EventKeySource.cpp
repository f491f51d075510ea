/*
 * Keeps two bit sets: `_down` follows the events, while `_pressed` remembers key downs until Poll
 * has reported the union of both and cleared it.
 */
#include "engine/platform/EventKeySource.h"

namespace Engine::Platform {

void EventKeySource::Feed(const PlatformEvent& event) {
    const int key = static_cast<int>(event.Key);
    // The bitset's set and reset throw for a position out of range.
    if (key < 0 || key >= c_keyCount) return;
    if (event.Type == PlatformEventType::KeyDown) {
        _down.set(key);
        _pressed.set(key);
    } else if (event.Type == PlatformEventType::KeyUp) {
        _down.reset(key);
    }
}

bool EventKeySource::IsHeld(KeyCode key) const {
    const int index = static_cast<int>(key);
    return index >= 0 && index < c_keyCount && _down.test(index);
}

// `_pressed` is kept, so a key that went down since the last poll is still reported once.
void EventKeySource::ReleaseAll() { _down.reset(); }

void EventKeySource::Poll(long /*frame*/, std::vector<KeyCode>& held) {
    held.clear();
    const auto reported = _down | _pressed;
    for (int key = 0; key < c_keyCount; ++key)
        if (reported.test(key)) held.push_back(static_cast<KeyCode>(key));
    _pressed.reset();
}

}  // namespace Engine::Platform
