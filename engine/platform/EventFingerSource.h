#pragma once
// Fingers from the platform's pointer events: the mouse is one finger while a
// button is held, each touch of a touch screen is a finger of its own. Positions
// arrive in drawable pixels and leave in game screen pixels through the portrait
// framing, so gameplay sees the same screen in any window.
//
// A press that begins on a bar beside the framed screen is no finger; a finger
// dragged onto a bar stays on the screen's edge.

#include <cstdint>
#include <vector>

#include "engine/input/IFingerSource.h"
#include "engine/platform/PlatformEvent.h"
#include "engine/platform/PortraitFraming.h"

namespace Engine::Platform {

class EventFingerSource final : public IFingerSource {
public:
    explicit EventFingerSource(PortraitFraming framing);

    /// Takes a pointer event whose position is in a drawable of `drawable`; other events are ignored.
    void Feed(const PlatformEvent& event, PixelSize drawable);
    /// Lifts every held finger (the window lost focus or was hidden, so no up will come).
    void LiftAll();
    /// Held fingers, then those lifted since the last poll (each reported once, so a
    /// quick tap is seen); ids are the smallest not in use, starting at 0, and a lifted
    /// finger's id is not given again until a poll has reported it gone.
    void Poll(long frame, std::vector<Touch>& touches) override;

private:
    struct Pointer {
        int64_t Platform = 0;  ///< the platform's pointer id
        int Id = 0;            ///< the id reported to the input system
        Vec2 Position{0, 0};   ///< game screen pixels
        bool Lifted = false;   ///< lifted since the last poll, reported once more
    };

    Pointer* Held(int64_t platformId);
    int FreeId() const;

    PortraitFraming _framing;
    std::vector<Pointer> _pointers;  ///< in the order they touched down
    /// Ids the last poll reported for the last time: a press before the next poll that took
    /// one would read as the lifted finger still held, and the release and the press be lost.
    std::vector<int> _retiring;
};

}  // namespace Engine::Platform
