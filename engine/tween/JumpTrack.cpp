/*
 * Begin fixes both end points once, and each Write works out the position from them afresh, so no
 * rounding error builds up from frame to frame.
 */
#include "engine/tween/JumpTrack.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace Engine {

JumpTrack::JumpTrack(Transform& target, Vec3 to, float jumpPower, int numJumps, bool local)
    : _target(&target), _to(to), _power(jumpPower), _jumps(std::max(1, numJumps)), _local(local) {}

Vec3 JumpTrack::Read() const { return _local ? _target->LocalPosition() : _target->Position(); }

void JumpTrack::Put(const Vec3& p) {
    if (_local)
        _target->SetLocalPosition(p);
    else
        _target->SetPosition(p);
}

void JumpTrack::Begin(bool relative) {
    _start = Read();
    _end = relative ? _start + _to : _to;
}

void JumpTrack::Write(const TweenPoint& point) {
    // Linear is tested too, since an overshooting ease can pass through 1 while a hop is still in
    // the air.
    if (point.Cycle == 0 && point.Eased == 1 && point.Linear == 1) return Put(_end);
    const Vec3 travel = _end - _start;
    Vec3 base = _start + travel * (static_cast<float>(point.Cycle) + point.Eased);
    float hops = point.Linear * static_cast<float>(_jumps);
    // With 2 jumps at Linear 0.25, hops and p are both 0.5, the top of the first hop: 4 * 0.5 *
    // 0.5 gives the full _power.
    float p = hops - std::floor(hops);
    base.y += _power * 4 * p * (1 - p);
    Put(base);
}

}  // namespace Engine
