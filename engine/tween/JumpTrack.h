#pragma once
// A jump to a world or local position: the travel follows the tween's ease, and on top of it
// `numJumps` hops, each a parabola of height `jumpPower` taking an equal share of the
// time (hops run on time, not on the ease, so they stay even):
//     hop(t) = jumpPower * 4 p (1 - p),  p = fraction of (t * numJumps)

#include "engine/core/Math.h"
#include "engine/tween/ITweenTrack.h"

namespace Engine {

class Transform;

class JumpTrack final : public ITweenTrack {
public:
    /// Jumps `target` to position `to` (an offset when relative); numJumps is clamped
    /// to at least 1. With `local`, `to` and the hops (jumpPower along +Y) are in the
    /// parent's space, else in world space.
    JumpTrack(Transform& target, Vec3 to, float jumpPower, int numJumps, bool local = false);

    void Begin(bool relative) override;
    void Write(const TweenPoint& point) override;

private:
    Vec3 Read() const;
    void Put(const Vec3& p);

    Transform* _target;
    Vec3 _to;
    float _power;
    int _jumps;
    bool _local;
    Vec3 _start{0, 0, 0};
    Vec3 _end{0, 0, 0};
};

}  // namespace Engine
