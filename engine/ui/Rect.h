#pragma once
// An axis-aligned rectangle in canvas units, y up.

#include "engine/core/Math.h"

namespace Engine {

struct Rect {
    Vec2 Min{0, 0};  ///< bottom-left corner
    Vec2 Max{0, 0};  ///< top-right corner

    /// Width and height in canvas units.
    Vec2 Size() const { return Max - Min; }
    /// The middle point.
    Vec2 Center() const { return (Min + Max) * 0.5f; }
    /// Edges count as inside, so a touch on a shared edge hits the element on top.
    bool Contains(Vec2 point) const {
        return point.x >= Min.x && point.x <= Max.x && point.y >= Min.y && point.y <= Max.y;
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace Engine
