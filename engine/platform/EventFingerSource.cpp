/*
 * Feed and LiftAll only edit the pointer list between polls; Poll reports that list, then drops
 * its lifted entries. A lifted pointer thus lives until the next poll, and its id stays reserved
 * in `_retiring` until the poll after.
 */
#include "engine/platform/EventFingerSource.h"

#include <algorithm>

namespace Engine::Platform {

EventFingerSource::EventFingerSource(PortraitFraming framing) : _framing(framing) {}

void EventFingerSource::Feed(const PlatformEvent& event, PixelSize drawable) {
    const Vec2 at = _framing.ToGameScreen(event.Position, drawable);
    Pointer* held = Held(event.Pointer);
    switch (event.Type) {
        case PlatformEventType::PointerDown:
            if (held) {
                held->Position = _framing.ClampToScreen(at);
            } else if (_framing.OnScreen(at)) {
                _pointers.push_back({event.Pointer, FreeId(), at, false});
            }
            break;
        case PlatformEventType::PointerMove:
            if (held) held->Position = _framing.ClampToScreen(at);
            break;
        case PlatformEventType::PointerUp:
            if (held) {
                held->Position = _framing.ClampToScreen(at);
                // Marked rather than erased, so that a down and up between two polls still gives
                // one touch.
                held->Lifted = true;
            }
            break;
        default:
            break;
    }
}

void EventFingerSource::LiftAll() {
    for (Pointer& pointer : _pointers) pointer.Lifted = true;
}

void EventFingerSource::Poll(long /*frame*/, std::vector<Touch>& touches) {
    touches.clear();
    // Ids retired by the previous poll come free here, as this poll's list no longer has them.
    _retiring.clear();
    for (const Pointer& pointer : _pointers) {
        touches.push_back({pointer.Id, pointer.Position});
        if (pointer.Lifted) _retiring.push_back(pointer.Id);
    }
    std::erase_if(_pointers, [](const Pointer& p) { return p.Lifted; });
}

// Skips lifted entries, so a new press with the same platform id before the next poll becomes a
// separate finger.
EventFingerSource::Pointer* EventFingerSource::Held(int64_t platformId) {
    for (Pointer& pointer : _pointers)
        if (pointer.Platform == platformId && !pointer.Lifted) return &pointer;
    return nullptr;
}

// With ids 0 and 2 in the list and 1 retiring, the answer is 3.
int EventFingerSource::FreeId() const {
    auto inUse = [this](int id) {
        return std::any_of(_pointers.begin(), _pointers.end(), [id](const Pointer& p) { return p.Id == id; }) ||
               std::find(_retiring.begin(), _retiring.end(), id) != _retiring.end();
    };
    for (int id = 0;; ++id)
        if (!inUse(id)) return id;
}

}  // namespace Engine::Platform
