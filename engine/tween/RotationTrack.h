#pragma once
// A turn from the start rotation to a target rotation, the shortest way round.

#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/ITweenTrack.h"

namespace Engine {

class RotationTrack final : public ITweenTrack {
public:
    /// Turns what `get` reads and `set` writes toward Euler angles `eulerDegrees`; as
    /// a relative tween, by that turn on top of the start (about the parent's axes).
    RotationTrack(std::function<Quat()> get, std::function<void(Quat)> set, Vec3 eulerDegrees);

    void Begin(bool relative) override;
    void Write(const TweenPoint& point) override;

private:
    std::function<Quat()> _get;
    std::function<void(Quat)> _set;
    Vec3 _degrees;
    Quat _start = c_identity;
    Quat _end = c_identity;
};

}  // namespace Engine
