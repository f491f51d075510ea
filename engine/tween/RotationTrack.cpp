#include "engine/tween/RotationTrack.h"

#include <utility>

namespace Engine {

RotationTrack::RotationTrack(std::function<Quat()> get, std::function<void(Quat)> set, Vec3 eulerDegrees)
    : _get(std::move(get)), _set(std::move(set)), _degrees(eulerDegrees) {}

void RotationTrack::Begin(bool relative) {
    _start = _get();
    _end = relative ? Euler(_degrees) * _start : Euler(_degrees);
}

void RotationTrack::Write(const TweenPoint& point) {
    if (point.Cycle == 0 && point.Eased == 1) return _set(_end);
    if (point.Cycle == 0 && point.Eased == 0) return _set(_start);
    // slerp picks the short arc (it flips the sign of the far quaternion), and goes
    // on past the end for eases that overshoot.
    Quat value = glm::slerp(_start, _end, point.Eased);
    if (point.Cycle > 0) {
        // Each finished incremental loop adds the whole turn again.
        Quat turn = _end * glm::inverse(_start);
        value = glm::angleAxis(glm::angle(turn) * static_cast<float>(point.Cycle), glm::axis(turn)) * value;
    }
    _set(glm::normalize(value));
}

}  // namespace Engine
