#pragma once
// Asks for a soft round shadow on the ground below its object (the gem, the
// pickups): the cheap contact shadow of a casual game. The shadow lies in the
// plane across the object's up axis, Drop below its origin, so that it follows a
// track that climbs and banks. It is placed from the object's own pose alone: the
// renderer asks the physics nothing, so drawing cannot change what is simulated.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace Engine {

class BlobShadow final : public Component {
public:
    float Radius = 0.6f;   ///< world units across half the shadow
    float Drop = 0;        ///< world units from the object's origin down its up axis to the ground
    float Opacity = 1;     ///< share of the scene's shadow darkness, 0..1

    static void Fields(FieldList& f) {
        f.Add("Radius", &BlobShadow::Radius);
        f.Add("Drop", &BlobShadow::Drop);
        f.Add("Opacity", &BlobShadow::Opacity);
    }
};

}  // namespace Engine
