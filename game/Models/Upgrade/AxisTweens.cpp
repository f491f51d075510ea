#include "Models/Upgrade/AxisTweens.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Vorel::Models::Upgrade {
namespace {

// The transform lives as long as its object, and the tween stops with that object,
// so the raw pointer in the accessors never outlives what it points at.
Engine::Handle<Engine::Object> OwnerOf(Engine::Transform& t) { return Engine::Handle<Engine::Object>(&t.Owner()); }

// One axis of a vector the transform reads through `get` and writes through `set`,
// the other two axes read afresh at each step, so that other tweens may move them.
template <class Get, class Set>
Engine::TweenHandle TweenAxis(Engine::Transform& target, int axis, Get get, Set set, float to, float duration) {
    Engine::Transform* t = &target;
    return Engine::Tweens::To([t, axis, get] { return (t->*get)()[axis]; },
                              [t, axis, get, set](float value) {
                                  Engine::Vec3 v = (t->*get)();
                                  v[axis] = value;
                                  (t->*set)(v);
                              },
                              to, duration, OwnerOf(target));
}

constexpr int c_y = 1;
constexpr int c_z = 2;

}  // namespace

Engine::TweenHandle AxisTweens::LocalMoveY(Engine::Transform& target, float to, float duration) {
    return TweenAxis(target, c_y, &Engine::Transform::LocalPosition, &Engine::Transform::SetLocalPosition, to, duration);
}

Engine::TweenHandle AxisTweens::LocalMoveZ(Engine::Transform& target, float to, float duration) {
    return TweenAxis(target, c_z, &Engine::Transform::LocalPosition, &Engine::Transform::SetLocalPosition, to, duration);
}

Engine::TweenHandle AxisTweens::MoveY(Engine::Transform& target, float to, float duration) {
    return TweenAxis(target, c_y, &Engine::Transform::Position, &Engine::Transform::SetPosition, to, duration);
}

Engine::TweenHandle AxisTweens::ScaleZ(Engine::Transform& target, float to, float duration) {
    return TweenAxis(target, c_z, &Engine::Transform::LocalScale, &Engine::Transform::SetLocalScale, to, duration);
}

}  // namespace Vorel::Models::Upgrade
