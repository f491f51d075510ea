#pragma once
// Something that shakes the camera when it happens (the crush gate's press).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace Engine {

class ImpulseSource final : public Component {
public:
    float Force = 1;               ///< strength GenerateImpulse() uses
    Vec3 Velocity{0, -1, 0};       ///< direction and size of the shake at Force 1, world units
    float DecayTime = 0.5f;        ///< seconds until the shake has died away
    float Frequency = 12;          ///< oscillations per second

    static void Fields(FieldList& f);

    /// Shakes with this source's own Force.
    void GenerateImpulse() { GenerateImpulse(Force); }
    /// Shakes with Velocity * force, in the current world.
    void GenerateImpulse(float force);
    /// Impulses this source generated.
    int ImpulseCount() const { return _count; }

private:
    int _count = 0;
};

}  // namespace Engine
