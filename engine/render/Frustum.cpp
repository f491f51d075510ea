#include "engine/render/Frustum.h"

namespace Engine {

Frustum::Frustum(const Mat4& m) {
    // Each plane is a sum or difference of the matrix's rows (glm stores columns).
    const Vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const Vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const Vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const Vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
    _planes[0] = row3 + row0;
    _planes[1] = row3 - row0;
    _planes[2] = row3 + row1;
    _planes[3] = row3 - row1;
    _planes[4] = row3 + row2;
    _planes[5] = row3 - row2;
    for (auto& p : _planes) p /= glm::length(Vec3(p));
}

bool Frustum::MayTouch(const Vec3& center, float radius) const {
    for (auto& p : _planes)
        if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
    return true;
}

}  // namespace Engine
