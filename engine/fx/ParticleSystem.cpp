/*
 * Keeps the emission clock and the list of live particles. Each Update drops expired particles
 * first, then turns elapsed time into a whole number of new ones; both timed emission and Emit end
 * in Spawn, which applies the cap and numbers the particles. _playing lets Update run while
 * _emitting covers the timed cycle alone, so a burst or a finished cycle plays on until its last
 * particle dies.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/frame/World.h"

namespace Engine {

void ParticleSystem::Fields(FieldList& f) {
    f.Add("PlayOnAwake", &ParticleSystem::PlayOnAwake);
    f.Add("StartColor", &ParticleSystem::StartColor);
    f.Add("Duration", &ParticleSystem::Duration);
    f.Add("Loop", &ParticleSystem::Loop);
    f.Add("RateOverTime", &ParticleSystem::RateOverTime);
    f.Add("StartLifetime", &ParticleSystem::StartLifetime);
    f.Add("MaxParticles", &ParticleSystem::MaxParticles);
    f.Add("Shape", &ParticleSystem::Shape);
    f.Add("ShapeRadius", &ParticleSystem::ShapeRadius);
    f.Add("ConeAngle", &ParticleSystem::ConeAngle);
    f.Add("BoxSize", &ParticleSystem::BoxSize);
    f.Add("StartSpeed", &ParticleSystem::StartSpeed);
    f.Add("SpeedVariation", &ParticleSystem::SpeedVariation);
    f.Add("Drag", &ParticleSystem::Drag);
    f.Add("Gravity", &ParticleSystem::Gravity);
    f.Add("StartSize", &ParticleSystem::StartSize);
    f.Add("EndSize", &ParticleSystem::EndSize);
    f.Add("EndTint", &ParticleSystem::EndTint);
    f.Add("Spin", &ParticleSystem::Spin);
    f.Add("Flicker", &ParticleSystem::Flicker);
    f.Add("Sprite", &ParticleSystem::Sprite);
    f.Add("Additive", &ParticleSystem::Additive);
    f.Add("Seed", &ParticleSystem::Seed);
}

void ParticleSystem::Play() {
    // After a bare Emit only _playing is set, so Play still starts a cycle then, and the burst's
    // particles stay.
    if (_playing && _emitting) return;
    _playing = true;
    _emitting = true;
    _time = 0;
    _emitCredit = 0;
}

void ParticleSystem::Stop() {
    _playing = false;
    _emitting = false;
    _particles.clear();
}

void ParticleSystem::Clear() { _particles.clear(); }

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    Spawn(count);
    // Without this Update would return early and the burst would never age.
    _playing = true;
}

// Gates switch their effects by activating the effect's object, so becoming active
// is what starts an effect, and switching it off leaves nothing behind.
void ParticleSystem::OnEnable() {
    if (PlayOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(); }

void ParticleSystem::Update() {
    if (!_playing) return;
    float dt = Time::DeltaTime();
    // Ageing comes before emission, so particles born in this frame keep age 0 until the next one.
    Age(dt);
    if (_emitting) EmitOverTime(dt);
    if (!_emitting && _particles.empty()) _playing = false;
}

void ParticleSystem::Age(float dt) {
    for (auto& p : _particles) p.Age += dt;
    std::erase_if(_particles, [this](const Particle& p) { return p.Age >= StartLifetime; });
}

void ParticleSystem::EmitOverTime(float dt) {
    // A non-looping cycle emits only for what is left of its Duration, so a long
    // frame at the end does not add particles past it.
    float span = Loop ? dt : std::clamp(Duration - _time, 0.0f, dt);
    // The fraction carries over between frames: at 10 per second and 0.0625 s frames the credit
    // reaches 0.625, then 1.25, which emits one and leaves 0.25.
    _emitCredit += std::max(RateOverTime, 0.0f) * span;
    int whole = static_cast<int>(std::floor(_emitCredit));
    _emitCredit -= static_cast<float>(whole);
    Spawn(whole);

    _time += dt;
    if (_time < Duration) return;
    if (Loop) {
        // Keeps the overshoot, so 5.25 s into a 5 s cycle becomes 0.25; a Duration of 0 must not
        // reach fmod, which would give NaN.
        _time = Duration > 0 ? std::fmod(_time, Duration) : 0.0f;
    } else {
        _time = std::max(Duration, 0.0f);
        _emitting = false;
    }
}

uint32_t ParticleSystem::ParticleSeed(int seed, long index) {
    // Two rounds of a 32-bit avalanche mix: neighbouring numbers give unrelated seeds.
    uint32_t h = static_cast<uint32_t>(seed) * 0x9E3779B9u ^ static_cast<uint32_t>(index);
    for (int round = 0; round < 2; ++round) {
        h ^= h >> 16;
        h *= 0x7FEB352Du;
        h ^= h >> 15;
        h *= 0x846CA68Bu;
        h ^= h >> 16;
    }
    return h;
}

void ParticleSystem::Spawn(int count) {
    // MaxParticles may drop below the live count; room is then 0 and the living stay.
    int room = std::max(MaxParticles - static_cast<int>(_particles.size()), 0);
    int n = std::min(count, room);
    for (int i = 0; i < n; ++i) _particles.push_back({0.0f, StartColor, ParticleSeed(Seed, _emitted + i)});
    // Stop does not reset this count, so a replay continues the numbering and gets new seeds.
    _emitted += n;
}

}  // namespace Engine
