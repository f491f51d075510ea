#pragma once
// The six planes of a camera's view volume, to leave out what it cannot see.

#include "engine/core/Math.h"

namespace Engine {

class Frustum {
public:
    /// The volume a view-projection matrix maps into clip space (OpenGL's -1..1 depth).
    explicit Frustum(const Mat4& viewProjection);
    /// False only when the sphere lies wholly outside one of the planes.
    bool MayTouch(const Vec3& center, float radius) const;

private:
    Vec4 _planes[6];  ///< inward normals in xyz, offsets in w
};

}  // namespace Engine
