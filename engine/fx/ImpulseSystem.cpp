/*
 * Stores each impulse as a start time plus parameters and computes the shake from the clock on
 * demand, so reading it changes nothing.
 */
#include "engine/fx/ImpulseSystem.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr double c_twoPi = 6.283185307179586;

Vec3 SignalOf(const Impulse& impulse, double now) {
    double age = now - impulse.StartTime;
    if (age < 0 || age >= impulse.DecayTime) return Vec3(0, 0, 0);
    // Halfway through the decay fade is 0.5, which scales the wave by 0.25.
    double fade = 1.0 - age / impulse.DecayTime;
    double wave = std::cos(c_twoPi * impulse.Frequency * age);
    return impulse.Velocity * static_cast<float>(fade * fade * wave);
}

}  // namespace

ImpulseSystem::ImpulseSystem(World& world) : _world(world) {
    world.AddHook(World::Phase::EndOfFrame, [this] { Prune(); });
}

void ImpulseSystem::Generate(const Vec3& velocity, float decayTime, float frequency) {
    // A negative decay becomes 0; SignalOf then returns zero before dividing by it, and the next
    // Prune drops the impulse.
    _live.push_back({velocity, _world.GetClock().Time, std::max(decayTime, 0.0f), frequency});
    ++_generated;
}

Vec3 ImpulseSystem::SignalAt(double now) const {
    Vec3 sum(0, 0, 0);
    for (auto& impulse : _live) sum += SignalOf(impulse, now);
    return sum;
}

void ImpulseSystem::Prune() {
    double now = _world.GetClock().Time;
    std::erase_if(_live, [now](const Impulse& i) { return now - i.StartTime >= i.DecayTime; });
}

}  // namespace Engine
