#pragma once
// The state of a particle effect: whether it plays, which particles live and
// how old they are. Gameplay only switches effects on and off and tests count
// what was emitted. The look fields below are read by the renderer alone: it
// places each particle from its seed and its age, so nothing here moves.

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace Engine {

/// Where new particles start and which way they go, in the system's own space.
enum class ParticleShape { Point, Sphere, Cone, Box };
/// The picture of one particle, drawn by the particle shader.
enum class ParticleSprite { SoftDot, Sparkle, Bubble, Smoke };

template <>
struct EnumNames<ParticleShape> {
    static constexpr std::array<std::pair<ParticleShape, std::string_view>, 4> Values{{
        {ParticleShape::Point, "Point"},
        {ParticleShape::Sphere, "Sphere"},
        {ParticleShape::Cone, "Cone"},
        {ParticleShape::Box, "Box"},
    }};
};

template <>
struct EnumNames<ParticleSprite> {
    static constexpr std::array<std::pair<ParticleSprite, std::string_view>, 4> Values{{
        {ParticleSprite::SoftDot, "SoftDot"},
        {ParticleSprite::Sparkle, "Sparkle"},
        {ParticleSprite::Bubble, "Bubble"},
        {ParticleSprite::Smoke, "Smoke"},
    }};
};

/// One live particle.
struct Particle {
    float Age = 0;      ///< seconds since it was emitted
    Rgba Color;         ///< the system's StartColor when it was emitted
    uint32_t Seed = 0;  ///< fixed at emission from the system's Seed and the emission's number
};

class ParticleSystem final : public Component {
public:
    bool PlayOnAwake = true;   ///< plays each time the system becomes enabled and active
    Rgba StartColor;           ///< colour of each new particle
    float Duration = 5;        ///< seconds of one emission cycle
    bool Loop = true;          ///< starts the next cycle at the end of one; else emission ends
    float RateOverTime = 10;   ///< particles per second while emitting
    float StartLifetime = 1;   ///< seconds a particle lives
    int MaxParticles = 1000;   ///< live particles beyond this are not emitted

    // The look: read by the renderer, never by the simulation.
    ParticleShape Shape = ParticleShape::Point;  ///< where particles start; cones and boxes emit along +Y
    float ShapeRadius = 0.5f;    ///< sphere radius, or radius of the cone's base disc
    float ConeAngle = 25;        ///< degrees from +Y at the cone's rim
    Vec3 BoxSize{1, 1, 1};       ///< the box's full size
    float StartSpeed = 2;        ///< units per second at emission
    float SpeedVariation = 0.3f; ///< share of StartSpeed a particle may be slower, 0..1
    float Drag = 0;              ///< per second; slows particles down exponentially
    float Gravity = 0;           ///< units per second squared along world down; negative rises
    float StartSize = 0.3f;      ///< world units across at emission
    float EndSize = 1;           ///< size at the end of life, as a share of StartSize
    Rgba EndTint{1, 1, 1, 0};    ///< multiplies the colour by the end of life (fades out by default)
    float Spin = 0;              ///< degrees per second, either way
    float Flicker = 0;           ///< 0..1: how much size and brightness waver, as flames do
    ParticleSprite Sprite = ParticleSprite::SoftDot;
    bool Additive = false;       ///< glows: adds light and covers less (sparkles, fire); else covers (dust, water)
    int Seed = 0;                ///< varies the pattern of systems that are otherwise alike

    static void Fields(FieldList& f);

    /// Starts an emission cycle from time 0 unless one is running.
    void Play();
    /// Ends emission and drops the live particles; IsPlaying is false at once.
    void Stop();
    /// Drops the live particles and leaves playing as it was.
    void Clear();
    /// True from Play until Stop, or until a finished non-looping system's last particle died.
    bool IsPlaying() const { return _playing; }
    /// True while the cycle emits over time.
    bool IsEmitting() const { return _emitting; }
    /// Emits `count` particles at once; a stopped system plays without emitting until they died.
    void Emit(int count);

    /// Particles emitted since creation (over time and by Emit), whether alive or not.
    long EmittedCount() const { return _emitted; }
    size_t ParticleCount() const { return _particles.size(); }
    const std::vector<Particle>& Particles() const { return _particles; }
    /// Seconds into the current cycle.
    float CycleTime() const { return _time; }

    /// The seed of the `index`-th particle a system of seed `seed` emits: a hash, so
    /// that the look varies without the game's random numbers.
    static uint32_t ParticleSeed(int seed, long index);

    void OnEnable() override;
    void OnDisable() override;
    /// Ages particles and emits over time; does nothing while not playing.
    void Update() override;

private:
    void Age(float dt);
    void EmitOverTime(float dt);
    void Spawn(int count);

    std::vector<Particle> _particles;
    long _emitted = 0;
    float _time = 0;
    float _emitCredit = 0;  ///< fraction of a particle owed by the rate
    bool _playing = false;
    bool _emitting = false;
};

}  // namespace Engine
