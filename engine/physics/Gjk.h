#pragma once
// Exact overlap of two convex volumes (Gilbert-Johnson-Keerthi on their
// Minkowski difference). One routine serves every pair of shapes, since each
// shape only has to say where its farthest point in a direction lies.

#include "engine/physics/ConvexPiece.h"

namespace Engine {

class Gjk {
public:
    /// True when the two volumes share at least one point (touching counts).
    static bool Intersect(const ConvexPiece& a, const ConvexPiece& b);
};

}  // namespace Engine
