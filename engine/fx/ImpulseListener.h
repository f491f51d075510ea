#pragma once
// Put on the main camera: turns the world's live impulses into the offset that
// the CameraBrain adds to the pose it shows (see ImpulseSystem for the decay).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace Engine {

class ImpulseListener final : public Component {
public:
    float Gain = 1;  ///< scales every impulse this listener feels

    static void Fields(FieldList& f);

    /// The shake offset now, in world units.
    Vec3 Offset() const;
};

}  // namespace Engine
