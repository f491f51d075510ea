#pragma once
// An axis-aligned box in world (or a mesh's local) space: what the broad phase
// and the bounding-volume trees compare before any exact test.

#include <algorithm>
#include <limits>

#include "engine/core/Math.h"

namespace Engine {

struct Aabb {
    Vec3 Min{std::numeric_limits<float>::max()};   ///< lowest corner
    Vec3 Max{-std::numeric_limits<float>::max()};  ///< highest corner

    static Aabb FromCenterExtents(const Vec3& center, const Vec3& extents) { return {center - extents, center + extents}; }

    /// True for a box that holds at least one point.
    bool IsValid() const { return Min.x <= Max.x && Min.y <= Max.y && Min.z <= Max.z; }
    Vec3 Center() const { return (Min + Max) * 0.5f; }
    Vec3 Extents() const { return (Max - Min) * 0.5f; }
    void Grow(const Vec3& p) {
        Min = glm::min(Min, p);
        Max = glm::max(Max, p);
    }
    void Grow(const Aabb& b) {
        Min = glm::min(Min, b.Min);
        Max = glm::max(Max, b.Max);
    }
    Aabb Expanded(float margin) const { return {Min - Vec3(margin), Max + Vec3(margin)}; }
    bool Overlaps(const Aabb& b) const {
        return Min.x <= b.Max.x && Max.x >= b.Min.x && Min.y <= b.Max.y && Max.y >= b.Min.y && Min.z <= b.Max.z &&
               Max.z >= b.Min.z;
    }
    bool Contains(const Aabb& b) const {
        return Min.x <= b.Min.x && Min.y <= b.Min.y && Min.z <= b.Min.z && Max.x >= b.Max.x && Max.y >= b.Max.y &&
               Max.z >= b.Max.z;
    }
    /// The entry distance of a ray (origin, 1/direction) within [0, maxT], or a negative value on a miss.
    float RayEntry(const Vec3& origin, const Vec3& invDir, float maxT) const {
        float t0 = 0, t1 = maxT;
        for (int a = 0; a < 3; ++a) {
            float n = (Min[a] - origin[a]) * invDir[a];
            float f = (Max[a] - origin[a]) * invDir[a];
            if (n > f) std::swap(n, f);
            // NaN from 0 * inf (a ray lying in a slab's face) keeps the current range.
            t0 = n > t0 ? n : t0;
            t1 = f < t1 ? f : t1;
            if (t0 > t1) return -1;
        }
        return t0;
    }
    /// The bounds of this box after an affine transform.
    Aabb Transformed(const Mat4& m) const {
        Vec3 c = Vec3(m * Vec4(Center(), 1));
        Vec3 e = Extents();
        Vec3 r(0);
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row) r[row] += std::abs(m[col][row]) * e[col];
        return {c - r, c + r};
    }
};

}  // namespace Engine
