#pragma once
// Tweens of one coordinate of a transform. The gates move a head up, a gem down or
// a press out along one axis while something else may own the other two (the
// runner steering the gem sideways), so each write touches its own axis only and
// reads the others live. They belong to the transform's object: Tweens::Kill on it
// stops them, and they stop quietly once it is destroyed.

#include "engine/core/Transform.h"
#include "engine/tween/TweenHandle.h"

namespace Vorel::Models::Upgrade {

class AxisTweens {
public:
    /// Moves the local position's y to `to` (local units) over `duration` seconds.
    static Engine::TweenHandle LocalMoveY(Engine::Transform& target, float to, float duration);
    /// Moves the local position's z to `to` (local units) over `duration` seconds.
    static Engine::TweenHandle LocalMoveZ(Engine::Transform& target, float to, float duration);
    /// Moves the world position's y to `to` (world units) over `duration` seconds.
    static Engine::TweenHandle MoveY(Engine::Transform& target, float to, float duration);
    /// Scales the local scale's z to `to` over `duration` seconds.
    static Engine::TweenHandle ScaleZ(Engine::Transform& target, float to, float duration);
};

}  // namespace Vorel::Models::Upgrade
