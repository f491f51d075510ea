#pragma once
// Where a particle is and how it looks, worked out from what the simulation keeps
// (its seed and its age) and the system's look fields. The same particle at the
// same age is always in the same place, and nothing here touches the game's
// random numbers, so drawing particles cannot change a run.

#include "engine/core/Math.h"
#include "engine/fx/ParticleSystem.h"

namespace Engine {

/// One particle as it is drawn this frame.
struct ParticlePose {
    Vec3 Position{0};  ///< world space
    float Size = 0;    ///< world units across
    Rgba Color;        ///< with its fade
    float Angle = 0;   ///< radians of spin in the view plane
};

/// A number in [0, 1) drawn from `seed`; `stream` picks one of many per seed.
float SeedUnit(uint32_t seed, uint32_t stream);

/// The particle's start point and unit direction in the system's own space.
void EmissionOf(const ParticleSystem& system, uint32_t seed, Vec3& start, Vec3& direction);

/// The drawn pose of `particle` of `system`, whose object's local-to-world matrix
/// is `toWorld`: particles move with their emitter, gravity pulls along world down.
ParticlePose PoseOf(const ParticleSystem& system, const Particle& particle, const Mat4& toWorld);

}  // namespace Engine
