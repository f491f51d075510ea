#pragma once
// Signed distances to simple 2D shapes, negative inside, for painting the UI's
// sprites at start. Units are those of the point (a sprite cell spans -1..1).

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/core/Math.h"

namespace Engine::Sdf {

/// A disc of `radius` around `centre`.
float Circle(Vec2 p, Vec2 centre, float radius);
/// A box of half size `half` around `centre` with corners rounded by `radius`.
float RoundedBox(Vec2 p, Vec2 centre, Vec2 half, float radius);
/// A stroke of half width `radius` from `a` to `b`, round at both ends.
float Capsule(Vec2 p, Vec2 a, Vec2 b, float radius);
/// An ellipse of half axes `half` around `centre` (close to exact near its outline).
float Ellipse(Vec2 p, Vec2 centre, Vec2 half);
/// A closed polygon through `corners` in either winding.
float Polygon(Vec2 p, std::span<const Vec2> corners);
/// The outline of a shape as a band `halfWidth` to each side of it.
inline float Band(float distance, float halfWidth) { return std::abs(distance) - halfWidth; }

inline float Union(float a, float b) { return std::min(a, b); }
inline float Intersect(float a, float b) { return std::max(a, b); }
inline float Subtract(float from, float cut) { return std::max(from, -cut); }

}  // namespace Engine::Sdf
