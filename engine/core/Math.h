#pragma once
// The engine's math types. +Y is up, +Z is forward and +X is right; Euler angles
// are in degrees and apply Z, then X, then Y, the convention level files use.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// A colour of four floats in 0..1.
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Rgba&) const = default;
};

inline constexpr float c_degToRad = 0.017453292519943295f;
inline constexpr float c_radToDeg = 57.29577951308232f;

inline const Quat c_identity{1, 0, 0, 0};

/// The rotation of Euler angles in degrees (Z first, then X, then Y).
Quat Euler(const Vec3& degrees);
/// Euler angles in degrees, each in [0, 360), of a rotation.
Vec3 EulerAngles(const Quat& rotation);
/// The smallest angle in degrees between two rotations.
float AngleBetween(const Quat& a, const Quat& b);
/// Linear blend of colours; t is not clamped.
Rgba Lerp(const Rgba& a, const Rgba& b, float t);

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace Engine
