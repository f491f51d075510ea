/*
 * Turns the held state of two keys into at most one touch per poll; `_down` and `_position` carry
 * the slide from one poll to the next.
 */
#include "engine/platform/ArrowKeySteering.h"

namespace Engine::Platform {

ArrowKeySteering::ArrowKeySteering(std::shared_ptr<const EventKeySource> keys, Vec2 start)
    : _keys(std::move(keys)), _start(start), _position(start) {}

void ArrowKeySteering::Poll(long /*frame*/, std::vector<Touch>& touches) {
    touches.clear();
    const bool left = _keys->IsHeld(KeyCode::LeftArrow), right = _keys->IsHeld(KeyCode::RightArrow);
    if (!left && !right) {
        _down = false;
        return;
    }
    if (!_down) {
        _down = true;
        _position = _start;  // the first poll of a press only touches down
    } else {
        // With both arrows held the two terms cancel, so the finger stays down and rests in place.
        _position.x += (right ? c_pixelsPerPoll : 0) - (left ? c_pixelsPerPoll : 0);
    }
    touches.push_back({0, _position});
}

}  // namespace Engine::Platform
