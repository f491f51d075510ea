#include "engine/tween/JumpTrack.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace Engine {

JumpTrack::JumpTrack(Transform& target, Vec3 to, float jumpPower, int numJumps)
    : _target(&target), _to(to), _power(jumpPower), _jumps(std::max(1, numJumps)) {}

void JumpTrack::Begin(bool relative) {
    _start = _target->Position();
    _end = relative ? _start + _to : _to;
}

void JumpTrack::Write(const TweenPoint& point) {
    if (point.Cycle == 0 && point.Eased == 1 && point.Linear == 1) return _target->SetPosition(_end);
    const Vec3 travel = _end - _start;
    Vec3 base = _start + travel * (static_cast<float>(point.Cycle) + point.Eased);
    float hops = point.Linear * static_cast<float>(_jumps);
    float p = hops - std::floor(hops);
    base.y += _power * 4 * p * (1 - p);
    _target->SetPosition(base);
}

}  // namespace Engine
