#pragma once
// A straight blend from a start to an end value of a float, Vec3 or Rgba, read
// and written through functions: positions, scales, material floats, alphas, fills.

#include <functional>
#include <utility>

#include "engine/core/Math.h"
#include "engine/tween/ITweenTrack.h"

namespace Engine {

template <class T>
class ValueTrack final : public ITweenTrack {
public:
    /// Tweens what `get` reads and `set` writes toward `to`.
    ValueTrack(std::function<T()> get, std::function<void(T)> set, T to)
        : _get(std::move(get)), _set(std::move(set)), _to(to) {}

    void Begin(bool relative) override {
        _start = _get();
        _end = relative ? Add(_start, _to) : _to;
    }

    void Write(const TweenPoint& point) override {
        if (point.Cycle == 0 && point.Eased == 1) return _set(_end);
        if (point.Cycle == 0 && point.Eased == 0) return _set(_start);
        _set(Blend(_start, _end, static_cast<float>(point.Cycle) + point.Eased));
    }

private:
    static float Add(float a, float b) { return a + b; }
    static Vec3 Add(const Vec3& a, const Vec3& b) { return a + b; }
    static Rgba Add(const Rgba& a, const Rgba& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    // Not clamped: incremental loops and overshooting eases go past the end.
    static float Blend(float a, float b, float p) { return a + (b - a) * p; }
    static Vec3 Blend(const Vec3& a, const Vec3& b, float p) { return a + (b - a) * p; }
    static Rgba Blend(const Rgba& a, const Rgba& b, float p) { return Lerp(a, b, p); }

    std::function<T()> _get;
    std::function<void(T)> _set;
    T _to;
    T _start{};
    T _end{};
};

}  // namespace Engine
