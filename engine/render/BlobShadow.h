#pragma once
// Asks for a soft round shadow on the ground below its object (the gem, the
// pickups): the cheap contact shadow of a casual game, darker the closer the
// object is to the ground it is over.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace Engine {

class BlobShadow final : public Component {
public:
    float Radius = 0.6f;        ///< world units across half the shadow
    float MaxDistance = 6;      ///< world units below the object past which no shadow is drawn
    float Opacity = 1;          ///< share of the scene's shadow darkness, 0..1

    static void Fields(FieldList& f) {
        f.Add("Radius", &BlobShadow::Radius);
        f.Add("MaxDistance", &BlobShadow::MaxDistance);
        f.Add("Opacity", &BlobShadow::Opacity);
    }
};

}  // namespace Engine
