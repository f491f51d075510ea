#include "engine/spline/SplineCurve.h"

#include <cmath>

namespace Engine {

namespace {

float KnotStep(const Vec3& a, const Vec3& b) { return std::sqrt(glm::length(b - a)); }

/// Blend of two values at t between knots ta and tb, and its derivative from theirs.
void Blend(float t, float ta, float tb, const Vec3& a, const Vec3& da, const Vec3& b, const Vec3& db, Vec3& value,
           Vec3& derivative) {
    const float span = tb - ta;
    value = ((tb - t) * a + (t - ta) * b) / span;
    derivative = (b - a) / span + ((tb - t) * da + (t - ta) * db) / span;
}

}  // namespace

void SplineCurve::Build(const std::vector<Vec3>& points, bool closed) {
    _points.clear();
    _segments.clear();
    for (const Vec3& p : points)
        if (_points.empty() || p != _points.back()) _points.push_back(p);
    if (closed && _points.size() > 1 && _points.front() == _points.back()) _points.pop_back();
    _closed = closed && _points.size() >= 3;

    const size_t n = _points.size();
    if (n < 2) return;
    auto at = [&](size_t i) -> const Vec3& { return _points[i % n]; };
    if (_closed) {
        for (size_t i = 0; i < n; ++i) AddSegment(at(i + n - 1), at(i), at(i + 1), at(i + 2));
        return;
    }
    // The ends get a mirrored neighbour, so the curve leaves the first point and
    // arrives at the last heading straight at its neighbour.
    const Vec3 before = 2.0f * _points[0] - _points[1];
    const Vec3 after = 2.0f * _points[n - 1] - _points[n - 2];
    for (size_t i = 0; i + 1 < n; ++i)
        AddSegment(i == 0 ? before : _points[i - 1], _points[i], _points[i + 1], i + 2 < n ? _points[i + 2] : after);
}

void SplineCurve::AddSegment(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
    Segment s{{p0, p1, p2, p3}, {0, 0, 0, 0}};
    s.T[1] = s.T[0] + KnotStep(p0, p1);
    s.T[2] = s.T[1] + KnotStep(p1, p2);
    s.T[3] = s.T[2] + KnotStep(p2, p3);
    _segments.push_back(s);
}

void SplineCurve::Evaluate(size_t segment, float u, Vec3& position, Vec3& derivative) const {
    // Barry and Goldman's pyramid of linear blends, differentiated level by level.
    const Segment& s = _segments[segment];
    const float* k = s.T;
    const float t = k[1] + (k[2] - k[1]) * u;
    const Vec3 zero(0.0f);
    Vec3 a1, da1, a2, da2, a3, da3;
    Blend(t, k[0], k[1], s.P[0], zero, s.P[1], zero, a1, da1);
    Blend(t, k[1], k[2], s.P[1], zero, s.P[2], zero, a2, da2);
    Blend(t, k[2], k[3], s.P[2], zero, s.P[3], zero, a3, da3);
    Vec3 b1, db1, b2, db2;
    Blend(t, k[0], k[2], a1, da1, a2, da2, b1, db1);
    Blend(t, k[1], k[3], a2, da2, a3, da3, b2, db2);
    Vec3 dc;
    Blend(t, k[1], k[2], b1, db1, b2, db2, position, dc);
    derivative = dc * (k[2] - k[1]);
}

}  // namespace Engine
