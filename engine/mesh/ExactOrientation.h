#pragma once
// Orientation tests whose sign is always right: the cap's fill decides with
// them where rounding could make a plain product come out the wrong way (a
// corner that barely turns, three points on one line), and the slicer's tests
// judge the hulls by them. Each first works the answer out in double precision
// with a bound on its error, and only when the answer lies within that bound
// works it out again exactly, in sums of doubles that lose nothing.

#include <glm/glm.hpp>

#include "engine/core/Math.h"

namespace Engine::ExactOrientation {

/// The sign of twice the signed area of a, b, c (1 counter-clockwise, -1
/// clockwise, 0 on one line), exact for any finite coordinates.
int Turn(const glm::dvec2& a, const glm::dvec2& b, const glm::dvec2& c);

/// The sign of ((b - a) x (c - a)) . axis: whether a, b, c turn counter-clockwise
/// seen from where `axis` points, exact for any finite single-precision input.
int TurnAbout(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& axis);

/// Whether a, b, c lie on one line (a triangle of no area at all), exactly.
bool OnOneLine(const Vec3& a, const Vec3& b, const Vec3& c);

}  // namespace Engine::ExactOrientation
