#include "engine/core/Math.h"

#include <cmath>

namespace Engine {

Quat Euler(const Vec3& degrees) {
    Vec3 r = degrees * c_degToRad;
    Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

namespace {
float Wrap360(float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    if (w >= 359.9999f) w = 0;
    return w;
}
}  // namespace

Vec3 EulerAngles(const Quat& q) {
    // Inverse of qy * qx * qz: read the rotation matrix of that product.
    Mat4 m = glm::mat4_cast(glm::normalize(q));
    // With R = Ry Rx Rz: m[2][1] = -sin(x) (column 2, row 1).
    float sx = -m[2][1];
    sx = sx < -1 ? -1 : (sx > 1 ? 1 : sx);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * c_radToDeg), Wrap360(y * c_radToDeg), Wrap360(z * c_radToDeg)};
}

float AngleBetween(const Quat& a, const Quat& b) {
    float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = d > 1 ? 1 : d;
    return 2.0f * std::acos(d) * c_radToDeg;
}

Rgba Lerp(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace Engine
