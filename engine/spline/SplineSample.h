#pragma once
// One point of a path with the frame a follower stands in: forward along the
// path, up away from it, right = cross(up, forward), all in world space.

#include "engine/core/Math.h"

namespace Engine {

struct SplineSample {
    Vec3 Position{0, 0, 0};  ///< world units
    Vec3 Forward{0, 0, 1};   ///< unit tangent in the direction of travel
    Vec3 Up{0, 1, 0};        ///< unit, at right angles to Forward
    Vec3 Right{1, 0, 0};     ///< unit, cross(Up, Forward)
    double Percent = 0;      ///< share of the path's length before this point, 0..1

    /// The rotation that turns +Z into Forward and +Y into Up.
    Quat Rotation() const;
    /// Position moved by `offset.x` along Right and `offset.y` along Up (world units).
    Vec3 Offset(const Vec2& offset) const { return Position + Right * offset.x + Up * offset.y; }
};

}  // namespace Engine
