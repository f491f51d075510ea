/*
 * Each call builds a track that reads and writes one value, wraps it in a tween that owns the
 * timing, and gives that to the current world's runner, which returns the handle. No value is read
 * or written during the call itself, so settings chained on the handle still apply from the first
 * frame. Tracks for a transform keep plain pointers to it; what guards them is the tween's target,
 * the transform's owner, which is checked before the track is used.
 */
#include "engine/tween/Tweens.h"

#include <memory>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/frame/World.h"
#include "engine/tween/BlendTrack.h"
#include "engine/tween/JumpTrack.h"
#include "engine/tween/PunchTrack.h"
#include "engine/tween/RotationTrack.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTrack.h"

namespace Engine {
namespace {

// The tween stays with the runner of the world that is current at this call, even if another
// becomes current later.
TweenHandle Launch(std::unique_ptr<ITweenTrack> track, float duration, Handle<Object> owner) {
    return World::Current().Get<TweenRunner>().Add(std::make_unique<Tween>(std::move(track), duration, owner));
}

// The tween is tied to the transform's owner, so it stops when that object is gone and is found by
// that object's id in Kill.
TweenHandle LaunchOn(Transform& target, std::unique_ptr<ITweenTrack> track, float duration) {
    return Launch(std::move(track), duration, Handle<Object>(&target.Owner()));
}

// Callers name T themselves: a lambda converts to std::function but cannot be used to deduce T
// from it.
template <class T>
std::unique_ptr<ITweenTrack> Value(std::function<T()> get, std::function<void(T)> set, T to) {
    return std::make_unique<ValueTrack<T>>(std::move(get), std::move(set), to);
}

}  // namespace

TweenHandle Tweens::Move(Transform& target, Vec3 to, float duration) {
    Transform* t = &target;
    return LaunchOn(target, Value<Vec3>([t] { return t->Position(); }, [t](Vec3 v) { t->SetPosition(v); }, to),
                    duration);
}

TweenHandle Tweens::LocalMove(Transform& target, Vec3 to, float duration) {
    Transform* t = &target;
    return LaunchOn(
        target, Value<Vec3>([t] { return t->LocalPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, to),
        duration);
}

// The track takes the short arc: from 0 to 270 degrees about one axis it turns 90 degrees
// backwards, and a target of 360 gives no turn at all. BlendableRotateBy makes whole turns.
TweenHandle Tweens::Rotate(Transform& target, Vec3 eulerDegrees, float duration) {
    Transform* t = &target;
    return LaunchOn(target,
                    std::make_unique<RotationTrack>([t] { return t->Rotation(); },
                                                    [t](Quat q) { t->SetRotation(q); }, eulerDegrees),
                    duration);
}

TweenHandle Tweens::LocalRotate(Transform& target, Vec3 eulerDegrees, float duration) {
    Transform* t = &target;
    return LaunchOn(target,
                    std::make_unique<RotationTrack>([t] { return t->LocalRotation(); },
                                                    [t](Quat q) { t->SetLocalRotation(q); }, eulerDegrees),
                    duration);
}

TweenHandle Tweens::Scale(Transform& target, Vec3 to, float duration) {
    Transform* t = &target;
    return LaunchOn(target, Value<Vec3>([t] { return t->LocalScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, to),
                    duration);
}

// Punches write start plus offset, not a step, so two running on the same channel do not add up:
// the one later in the runner's list sets the frame's value.
TweenHandle Tweens::PunchPosition(Transform& target, Vec3 punch, float duration, int vibrato, float elasticity) {
    return LaunchOn(target,
                    std::make_unique<PunchTrack>(target, PunchTrack::Channel::LocalPosition, punch, vibrato,
                                                 elasticity),
                    duration);
}

// The decay already acts on the first swing: with vibrato 10 it peaks near t = 0.05, where the
// factor is about 0.95, so a punch of 0.2 reaches about 0.19.
TweenHandle Tweens::PunchScale(Transform& target, Vec3 punch, float duration, int vibrato, float elasticity) {
    return LaunchOn(
        target, std::make_unique<PunchTrack>(target, PunchTrack::Channel::LocalScale, punch, vibrato, elasticity),
        duration);
}

TweenHandle Tweens::PunchRotation(Transform& target, Vec3 punch, float duration, int vibrato, float elasticity) {
    return LaunchOn(target,
                    std::make_unique<PunchTrack>(target, PunchTrack::Channel::LocalRotation, punch, vibrato,
                                                 elasticity),
                    duration);
}

// Hops share the duration evenly: 3 jumps over 1.5 seconds take 0.5 seconds each, whatever the
// ease.
TweenHandle Tweens::Jump(Transform& target, Vec3 to, float jumpPower, int numJumps, float duration) {
    return LaunchOn(target, std::make_unique<JumpTrack>(target, to, jumpPower, numJumps), duration);
}

// The hops rise along the parent's Y axis, so a tilted parent tilts them too.
TweenHandle Tweens::LocalJump(Transform& target, Vec3 to, float jumpPower, int numJumps, float duration) {
    return LaunchOn(target, std::make_unique<JumpTrack>(target, to, jumpPower, numJumps, /*local=*/true), duration);
}

// Steps are added to the current position, so moves by (1, 0, 0) and (0, 2, 0) running together
// end at the start plus (1, 2, 0).
TweenHandle Tweens::BlendableMoveBy(Transform& target, Vec3 by, float duration) {
    return LaunchOn(target, std::make_unique<BlendTrack>(target, BlendTrack::Channel::Position, by), duration);
}

TweenHandle Tweens::BlendableLocalMoveBy(Transform& target, Vec3 by, float duration) {
    return LaunchOn(target, std::make_unique<BlendTrack>(target, BlendTrack::Channel::LocalPosition, by), duration);
}

TweenHandle Tweens::BlendableRotateBy(Transform& target, Vec3 eulerDegrees, float duration) {
    return LaunchOn(target, std::make_unique<BlendTrack>(target, BlendTrack::Channel::Rotation, eulerDegrees),
                    duration);
}

// The change is added, not multiplied: 0.5 takes a scale of 2 to 2.5.
TweenHandle Tweens::BlendableScaleBy(Transform& target, Vec3 by, float duration) {
    return LaunchOn(target, std::make_unique<BlendTrack>(target, BlendTrack::Channel::LocalScale, by), duration);
}

// Only the owner ties this tween to a lifetime. With an empty handle it calls both functions until
// it ends or is killed, so whatever they capture must live that long.
TweenHandle Tweens::To(std::function<float()> get, std::function<void(float)> set, float to, float duration,
                       Handle<Object> owner) {
    return Launch(Value<float>(std::move(get), std::move(set), to), duration, owner);
}

TweenHandle Tweens::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration,
                       Handle<Object> owner) {
    return Launch(Value<Vec3>(std::move(get), std::move(set), to), duration, owner);
}

TweenHandle Tweens::To(std::function<Rgba()> get, std::function<void(Rgba)> set, Rgba to, float duration,
                       Handle<Object> owner) {
    return Launch(Value<Rgba>(std::move(get), std::move(set), to), duration, owner);
}

// Compares with the owner given at launch, so it also stops To tweens that were given this object.
// Only the current world's runner is searched.
int Tweens::Kill(const Object& target, bool complete) {
    return World::Current().Get<TweenRunner>().Kill(target.Id(), complete);
}

}  // namespace Engine
