/*
 * Hands the current world's ImpulseSystem a scaled velocity with the decay and frequency of that
 * moment, so later field changes leave running impulses untouched.
 */
#include "engine/fx/ImpulseSource.h"

#include "engine/frame/World.h"
#include "engine/fx/ImpulseSystem.h"

namespace Engine {

void ImpulseSource::Fields(FieldList& f) {
    f.Add("Force", &ImpulseSource::Force);
    f.Add("Velocity", &ImpulseSource::Velocity);
    f.Add("DecayTime", &ImpulseSource::DecayTime);
    f.Add("Frequency", &ImpulseSource::Frequency);
}

void ImpulseSource::GenerateImpulse(float force) {
    World::Current().Get<ImpulseSystem>().Generate(Velocity * force, DecayTime, Frequency);
    ++_count;
}

}  // namespace Engine
