/*
 * Samples the summed impulse signal at the world's current time on each call and scales it by
 * Gain.
 */
#include "engine/fx/ImpulseListener.h"

#include "engine/frame/World.h"
#include "engine/fx/ImpulseSystem.h"

namespace Engine {

void ImpulseListener::Fields(FieldList& f) { f.Add("Gain", &ImpulseListener::Gain); }

Vec3 ImpulseListener::Offset() const { return World::Current().Get<ImpulseSystem>().Signal() * Gain; }

}  // namespace Engine
