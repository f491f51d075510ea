#include "engine/tween/Ease.h"

#include <cmath>

namespace Engine {
namespace {
constexpr float c_pi = 3.14159265358979f;
constexpr float c_backPull = 1.70158f;  // the classic 10% overshoot of the back curves

float OutBounce(float t) {
    // Four parabolic arcs, each a quarter as tall as the one before.
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

float Curve(Ease ease, float t) {
    const float u = 1 - t;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - u * u;
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - u * u * u;
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
    case Ease::InSine: return 1 - std::cos(t * c_pi / 2);
    case Ease::OutSine: return std::sin(t * c_pi / 2);
    case Ease::InOutSine: return (1 - std::cos(t * c_pi)) / 2;
    case Ease::InBack: return t * t * ((c_backPull + 1) * t - c_backPull);
    case Ease::OutBack: return 1 - u * u * ((c_backPull + 1) * u - c_backPull);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::OutElastic: return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * (2 * c_pi / 3)) + 1;
    }
    return t;
}
}  // namespace

float ApplyEase(Ease ease, float t) {
    // Pinned ends: a tween's first and last frames must land on its exact values.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return Curve(ease, t);
}

}  // namespace Engine
