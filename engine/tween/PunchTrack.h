#pragma once
// A punch: a shake about the start value that dies out and ends exactly there.
//
// Offset from the start at time progress t (0..1), for `vibrato` v and elasticity e:
//     wave(t)   = sin(pi * v * t)                  v half-waves over the tween
//     swing(t)  = wave >= 0 ? wave : wave * e      swings back past the start are scaled by e
//     offset(t) = punch * (1 - t) * swing(t)       the amplitude decays linearly to zero
// So the first swing goes toward `punch`, elasticity 0 never crosses back over the
// start, and the last frame writes the start value itself. The curve runs on time:
// the tween's ease does not reshape it.

#include "engine/core/Math.h"
#include "engine/tween/ITweenTrack.h"

namespace Engine {

class Transform;

class PunchTrack final : public ITweenTrack {
public:
    enum class Channel { LocalPosition, LocalScale, LocalRotation };

    /// Punches `channel` of `target` by `punch` (world units, scale, or Euler degrees
    /// about the parent's axes); vibrato is clamped to at least 1, elasticity to 0..1.
    PunchTrack(Transform& target, Channel channel, Vec3 punch, int vibrato, float elasticity);

    /// The offset factor of the formula above at time progress t (0 at both ends).
    static float Curve(float t, int vibrato, float elasticity);

    void Begin(bool relative) override;
    void Write(const TweenPoint& point) override;

private:
    Transform* _target;
    Channel _channel;
    Vec3 _punch;
    int _vibrato;
    float _elasticity;
    Vec3 _startVector{0, 0, 0};
    Quat _startRotation = c_identity;
};

}  // namespace Engine
