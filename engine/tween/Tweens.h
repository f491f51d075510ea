#pragma once
// The tween facade: each function starts a tween in the current world and returns
// its handle for fluent settings, e.g.
//     Tweens::Move(transform, target, 0.4f).SetEase(Ease::OutBack).OnComplete(...);
// Transform tweens belong to the transform's GameObject: they stop quietly once it
// is destroyed, and Kill(gameObject) stops them. Durations are seconds of scaled time.

#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"

namespace Engine {

class Transform;

struct Tweens {
    /// Moves the world position to `to`.
    static TweenHandle Move(Transform& target, Vec3 to, float duration);
    /// Moves the local position to `to`.
    static TweenHandle LocalMove(Transform& target, Vec3 to, float duration);
    /// Turns the world rotation to Euler angles `eulerDegrees`, the shortest way.
    static TweenHandle Rotate(Transform& target, Vec3 eulerDegrees, float duration);
    /// Turns the local rotation to Euler angles `eulerDegrees`, the shortest way.
    static TweenHandle LocalRotate(Transform& target, Vec3 eulerDegrees, float duration);
    /// Scales the local scale to `to`.
    static TweenHandle Scale(Transform& target, Vec3 to, float duration);

    /// Shakes the local position toward `punch` and back, ending where it started.
    static TweenHandle PunchPosition(Transform& target, Vec3 punch, float duration, int vibrato = 10,
                                     float elasticity = 1);
    /// Shakes the local scale by `punch` and back, ending where it started.
    static TweenHandle PunchScale(Transform& target, Vec3 punch, float duration, int vibrato = 10,
                                  float elasticity = 1);
    /// Shakes the local rotation by `punch` Euler degrees and back, ending where it started.
    static TweenHandle PunchRotation(Transform& target, Vec3 punch, float duration, int vibrato = 10,
                                     float elasticity = 1);
    /// Jumps to world position `to` in `numJumps` hops of height `jumpPower` (world units).
    static TweenHandle Jump(Transform& target, Vec3 to, float jumpPower, int numJumps, float duration);
    /// Jumps to local position `to` in `numJumps` hops of height `jumpPower` (the parent's units, along its up).
    static TweenHandle LocalJump(Transform& target, Vec3 to, float jumpPower, int numJumps, float duration);

    /// Adds `by` to the world position over the tween; blends with other changes.
    static TweenHandle BlendableMoveBy(Transform& target, Vec3 by, float duration);
    /// Adds `by` to the local position over the tween; blends with other changes.
    static TweenHandle BlendableLocalMoveBy(Transform& target, Vec3 by, float duration);
    /// Turns the world rotation by `eulerDegrees` (whole turns too); blends with other changes.
    static TweenHandle BlendableRotateBy(Transform& target, Vec3 eulerDegrees, float duration);
    /// Adds `by` to the local scale over the tween; blends with other changes.
    static TweenHandle BlendableScaleBy(Transform& target, Vec3 by, float duration);

    /// Tweens any float through `get` and `set` to `to`; it stops once `owner` is gone
    /// (an empty owner: it always runs, so its functions must stay valid).
    static TweenHandle To(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                          Handle<Object> owner);
    /// The same for a Vec3.
    static TweenHandle To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration,
                          Handle<Object> owner);
    /// The same for a colour (components blend separately).
    static TweenHandle To(std::function<Rgba()> get, std::function<void(Rgba)> set, Rgba to, float duration,
                          Handle<Object> owner);

    /// Stops every tween of `target` (a transform's GameObject, or the owner given to
    /// To) without completing it, unless `complete`; returns how many were stopped.
    static int Kill(const Object& target, bool complete = false);
};

}  // namespace Engine
