/*
 * Begin saves the pose to shake about, and each Write sets that pose plus the punch scaled by
 * Curve, so a frame depends on its time progress alone and not on the frames before it.
 */
#include "engine/tween/PunchTrack.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace Engine {

PunchTrack::PunchTrack(Transform& target, Channel channel, Vec3 punch, int vibrato, float elasticity)
    : _target(&target),
      _channel(channel),
      _punch(punch),
      _vibrato(std::max(1, vibrato)),
      _elasticity(std::clamp(elasticity, 0.0f, 1.0f)) {}

float PunchTrack::Curve(float t, int vibrato, float elasticity) {
    // Written as a negated test so that a NaN also gives 0.
    if (!(t > 0) || t >= 1) return 0;
    float wave = std::sin(3.14159265358979f * static_cast<float>(vibrato) * t);
    float swing = wave >= 0 ? wave : wave * elasticity;
    // With vibrato 2, elasticity 0.5 and t 0.75, wave is -1, swing is -0.5 and the result is 0.25
    // * -0.5 = -0.125.
    return (1 - t) * swing;
}

void PunchTrack::Begin(bool) {
    // A punch always shakes about where it starts, so "relative" changes nothing.
    _startVector = _channel == Channel::LocalScale ? _target->LocalScale() : _target->LocalPosition();
    _startRotation = _target->LocalRotation();
}

void PunchTrack::Write(const TweenPoint& point) {
    const Vec3 offset = _punch * Curve(point.Linear, _vibrato, _elasticity);
    switch (_channel) {
    case Channel::LocalPosition: _target->SetLocalPosition(_startVector + offset); break;
    case Channel::LocalScale: _target->SetLocalScale(_startVector + offset); break;
    case Channel::LocalRotation:
        // A zero offset writes the saved rotation back bit for bit, with no rounding from a
        // multiplication.
        _target->SetLocalRotation(offset == Vec3(0, 0, 0) ? _startRotation : Euler(offset) * _startRotation);
        break;
    }
}

}  // namespace Engine
