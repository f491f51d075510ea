#pragma once
// The arrow keys as a steering finger, for playing at a desktop without dragging:
// while Left or Right is held, a finger is down and slides that way at a steady
// pace; once neither is held, it lifts. Positions are game screen pixels.

#include <memory>
#include <vector>

#include "engine/input/IFingerSource.h"
#include "engine/platform/EventKeySource.h"

namespace Engine::Platform {

class ArrowKeySteering final : public IFingerSource {
public:
    /// Game screen pixels the finger slides each poll: a third of a 1080-wide screen
    /// (the track's half-width) in half a second at 60 frames a second.
    static constexpr float c_pixelsPerPoll = 12;

    /// Reads the arrows held in `keys`; the finger touches down at `start`.
    ArrowKeySteering(std::shared_ptr<const EventKeySource> keys, Vec2 start);
    /// The steering finger (id 0) while an arrow is held, moved by this poll's slide.
    void Poll(long frame, std::vector<Touch>& touches) override;

private:
    std::shared_ptr<const EventKeySource> _keys;
    Vec2 _start;
    Vec2 _position;
    bool _down = false;
};

}  // namespace Engine::Platform
