#pragma once
// A 2D affine map (linear part and offset), enough for the UI's scale and turn
// about a pivot and the move from canvas units to clip space.

#include "engine/core/Math.h"

namespace Engine {

struct UiAffine {
    Vec2 X{1, 0};  ///< where the unit x axis goes
    Vec2 Y{0, 1};  ///< where the unit y axis goes
    Vec2 O{0, 0};  ///< where the origin goes

    /// The map of a point.
    Vec2 Apply(Vec2 p) const { return O + X * p.x + Y * p.y; }
    /// This map after `inner`: first `inner`, then this.
    UiAffine After(const UiAffine& inner) const {
        return {X * inner.X.x + Y * inner.X.y, X * inner.Y.x + Y * inner.Y.y, Apply(inner.O)};
    }
    /// Area scale; 0 when the map flattens everything onto a line or a point.
    float Determinant() const { return X.x * Y.y - X.y * Y.x; }

    /// Canvas units of a canvas `size` to clip space (-1..1 on both axes).
    static UiAffine CanvasToClip(Vec2 size) { return {{2 / size.x, 0}, {0, 2 / size.y}, {-1, -1}}; }
    /// The linear map `x`, `y` applied about `pivot`.
    static UiAffine About(Vec2 pivot, Vec2 x, Vec2 y) { return {x, y, pivot - x * pivot.x - y * pivot.y}; }
};

}  // namespace Engine
