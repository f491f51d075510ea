#pragma once
// One convex volume in world space, described by its support function (the
// farthest point in a direction). Every collider shape, and each triangle of a
// mesh, becomes one of these for the exact overlap test.

#include <vector>

#include "engine/core/Math.h"

namespace Engine {

struct ConvexPiece {
    enum class Kind { Sphere, Box, Capsule, Points, Triangle };

    Kind Shape = Kind::Sphere;
    Vec3 Center{0};                  ///< sphere and box centre
    Vec3 HalfAxes[3]{};              ///< box: its three half-edge vectors (rotation and scale applied)
    Vec3 Corners[3]{};               ///< capsule: the segment's ends in [0], [1]; triangle: its corners
    float Radius = 0;                ///< sphere and capsule
    const std::vector<Vec3>* Points = nullptr;  ///< convex mesh: vertices in the mesh's space
    Mat4 ToWorld{1.0f};              ///< convex mesh: the mesh's world transform

    static ConvexPiece Sphere(const Vec3& center, float radius);
    static ConvexPiece Box(const Vec3& center, const Vec3& halfX, const Vec3& halfY, const Vec3& halfZ);
    static ConvexPiece Capsule(const Vec3& a, const Vec3& b, float radius);
    static ConvexPiece Triangle(const Vec3& a, const Vec3& b, const Vec3& c);
    static ConvexPiece Hull(const std::vector<Vec3>& points, const Mat4& toWorld);

    /// The point of the volume farthest along `direction` (which need not be unit length).
    Vec3 Support(const Vec3& direction) const;
    /// Some point inside the volume, where the overlap search starts.
    Vec3 AnyPoint() const;
};

}  // namespace Engine
