/*
 * Builds tweens that animate a single component of a transform's position or scale. Each method
 * gives the engine a getter and a setter that work on the transform itself, with its object as the
 * tween's owner, and returns the tween's handle. No method stops an earlier tween, so a caller
 * that starts a second one on the same axis has both writing to it.
 */
#include "Models/Upgrade/AxisTweens.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Vorel::Models::Upgrade {
namespace {

// The transform lives as long as its object, and the tween stops with that object,
// so the raw pointer in the accessors never outlives what it points at.
Engine::Handle<Engine::Object> OwnerOf(Engine::Transform& t) { return Engine::Handle<Engine::Object>(&t.Owner()); }

}  // namespace

Engine::TweenHandle AxisTweens::LocalMoveY(Engine::Transform& target, float to, float duration) {
    // The lambdas run after this call has returned, so they copy a pointer and refer to nothing on
    // this call's stack.
    Engine::Transform* t = &target;
    return Engine::Tweens::To([t] { return t->LocalPosition().y; },
                              [t](float y) {
                                  Engine::Vec3 p = t->LocalPosition();
                                  p.y = y;
                                  t->SetLocalPosition(p);
                              },
                              to, duration, OwnerOf(target));
}

Engine::TweenHandle AxisTweens::LocalMoveZ(Engine::Transform& target, float to, float duration) {
    Engine::Transform* t = &target;
    return Engine::Tweens::To([t] { return t->LocalPosition().z; },
                              [t](float z) {
                                  Engine::Vec3 p = t->LocalPosition();
                                  p.z = z;
                                  t->SetLocalPosition(p);
                              },
                              to, duration, OwnerOf(target));
}

// Works on the height in the world, whatever the parent's own position; LocalMoveY would measure
// `to` from the parent instead.
Engine::TweenHandle AxisTweens::MoveY(Engine::Transform& target, float to, float duration) {
    Engine::Transform* t = &target;
    return Engine::Tweens::To([t] { return t->Position().y; },
                              [t](float y) {
                                  Engine::Vec3 p = t->Position();
                                  p.y = y;
                                  t->SetPosition(p);
                              },
                              to, duration, OwnerOf(target));
}

// Only the local z scale changes: the crush gate's pipe goes to 7 and back to 1 with x and y
// untouched.
Engine::TweenHandle AxisTweens::ScaleZ(Engine::Transform& target, float to, float duration) {
    Engine::Transform* t = &target;
    return Engine::Tweens::To([t] { return t->LocalScale().z; },
                              [t](float z) {
                                  Engine::Vec3 s = t->LocalScale();
                                  s.z = z;
                                  t->SetLocalScale(s);
                              },
                              to, duration, OwnerOf(target));
}

}  // namespace Vorel::Models::Upgrade
