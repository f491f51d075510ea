#pragma once
// A relative, blendable change: each frame adds only its own step to the current
// value, so several of them on one transform (and direct writes in between) add up.
// It keeps what it has applied so far; a frame's step is the change of that.

#include "engine/core/Math.h"
#include "engine/tween/ITweenTrack.h"

namespace Engine {

class Transform;

class BlendTrack final : public ITweenTrack {
public:
    enum class Channel { Position, LocalPosition, Rotation, LocalScale };

    /// Changes `channel` of `target` by `by` over the tween (world or local units,
    /// scale, or Euler degrees about the world axes; whole turns included).
    BlendTrack(Transform& target, Channel channel, Vec3 by);

    void Begin(bool relative) override;
    void Write(const TweenPoint& point) override;

private:
    Transform* _target;
    Channel _channel;
    Vec3 _by;
    Vec3 _applied{0, 0, 0};
    Quat _appliedTurn = c_identity;
};

}  // namespace Engine
