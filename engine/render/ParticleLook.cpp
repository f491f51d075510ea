/*
 * Computes a particle's pose purely from its seed, its age and its system's fields, keeping no
 * state between calls. SeedUnit hashes the seed with a stream number; EmissionOf uses streams 0 to
 * 2 for the start and direction, and PoseOf uses 3 to 6 for speed, flicker phase, spin direction
 * and first angle. A new random trait needs an unused stream, or it will vary in step with the one
 * it shares.
 */
#include "engine/render/ParticleLook.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr float c_tau = 6.2831853f;
constexpr float c_fadeIn = 0.06f;  ///< seconds a new particle takes to appear, so none pops in

/// A unit vector spread evenly over the sphere.
Vec3 OnSphere(float u, float v) {
    // Equal slices of height cover equal areas of a sphere, so an even u gives an even spread; u =
    // 0.5 lands on the equator.
    const float z = 1 - 2 * u;
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    const float a = c_tau * v;
    return {r * std::cos(a), z, r * std::sin(a)};
}

}  // namespace

float SeedUnit(uint32_t seed, uint32_t stream) {
    // The added constant keeps seed 0 with stream 0 from entering as zero, which the mixing below
    // would leave at zero.
    uint32_t h = seed ^ (stream * 0x9E3779B9u + 0x632BE5ABu);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // The top 24 bits fit a float exactly, so the largest result stays just below 1.
    return float(h >> 8) * (1.0f / 16777216.0f);
}

void EmissionOf(const ParticleSystem& system, uint32_t seed, Vec3& start, Vec3& direction) {
    const float u0 = SeedUnit(seed, 0), u1 = SeedUnit(seed, 1), u2 = SeedUnit(seed, 2);
    switch (system.Shape) {
        case ParticleShape::Point:
            start = Vec3(0);
            direction = OnSphere(u0, u1);
            return;
        case ParticleShape::Sphere:
            direction = OnSphere(u0, u1);
            // Volume grows with the cube of the radius, so the cube root spreads starts evenly: u2
            // = 0.125 gives half the radius, within which an eighth of the volume lies.
            start = direction * (system.ShapeRadius * std::cbrt(u2));
            return;
        case ParticleShape::Cone: {
            // Out of a disc, each tilted away from the axis as far as it sits from
            // the centre, so the spray opens like a nozzle's.
            const float reach = std::sqrt(u0);
            const float around = c_tau * u1;
            const Vec3 out{std::cos(around), 0, std::sin(around)};
            start = out * (system.ShapeRadius * reach);
            // With u0 = 0.25, reach is 0.5: halfway out, tilted by half of ConeAngle.
            const float tilt = system.ConeAngle * c_degToRad * reach;
            direction = Vec3(0, std::cos(tilt), 0) + out * std::sin(tilt);
            return;
        }
        case ParticleShape::Box:
            start = (Vec3(u0, u1, u2) - 0.5f) * system.BoxSize;
            direction = {0, 1, 0};
            return;
    }
    // A Shape with no case above starts at the origin, heading up.
    start = Vec3(0);
    direction = {0, 1, 0};
}

ParticlePose PoseOf(const ParticleSystem& system, const Particle& particle, const Mat4& toWorld) {
    const uint32_t seed = particle.Seed;
    const float age = std::max(particle.Age, 0.0f);
    // Without a positive lifetime the particle takes its end look at once, and the division by
    // zero is avoided.
    const float life = system.StartLifetime > 0 ? Clamp01(age / system.StartLifetime) : 1.0f;

    Vec3 start, direction;
    EmissionOf(system, seed, start, direction);
    // Variation only slows: StartSpeed 10 with variation 0.4 gives speeds above 6 and up to 10.
    const float speed = system.StartSpeed * (1 - Clamp01(system.SpeedVariation) * SeedUnit(seed, 3));
    // The distance covered under drag, in closed form: v (1 - e^(-k t)) / k.
    const float travel = system.Drag > 0 ? speed * (1 - std::exp(-system.Drag * age)) / system.Drag : speed * age;

    ParticlePose pose;
    const Vec3 local = start + direction * travel;
    // The fall is added after the transform, so the emitter's rotation and scale do not affect it.
    pose.Position = Vec3(toWorld * Vec4(local, 1)) + Vec3(0, -0.5f * system.Gravity * age * age, 0);

    const float flicker = Clamp01(system.Flicker) *
                          (0.5f + 0.5f * std::sin(age * 23.0f + c_tau * SeedUnit(seed, 4)));
    // EndSize is a factor on StartSize: 2 with EndSize 0.5 is 1.5 at half life, before flicker,
    // which takes off at most half.
    pose.Size = system.StartSize * (1 + (system.EndSize - 1) * life) * (1 - 0.5f * flicker);

    const Rgba& c = particle.Color;
    const Rgba& e = system.EndTint;
    auto toward = [life](float from, float to) { return from * (1 + (to - 1) * life); };
    // Flicker dims the colour by up to 30% but leaves alpha alone; alpha carries the fade-in, half
    // done at 0.03 seconds.
    pose.Color = {toward(c.r, e.r) * (1 - 0.3f * flicker), toward(c.g, e.g) * (1 - 0.3f * flicker),
                  toward(c.b, e.b) * (1 - 0.3f * flicker), toward(c.a, e.a) * std::min(1.0f, age / c_fadeIn)};

    const float way = SeedUnit(seed, 5) < 0.5f ? -1.0f : 1.0f;
    pose.Angle = c_tau * SeedUnit(seed, 6) + way * system.Spin * c_degToRad * age;
    return pose;
}

}  // namespace Engine
