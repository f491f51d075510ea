#pragma once
// Text placed in the 3D world at its object's transform (a label over a gate),
// drawn by the scene renderer rather than a canvas; it never takes touches. It is
// centred on the object, in the object's XY plane (its X to the right, its Y up,
// facing along its -Z, toward a camera coming down the track), reads left to right
// from either side, and has a dark outline. A label on a face sits best a little
// in front of it; turned 90 degrees about X it lies flat, its top away from the camera.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace Engine {

class Text3D final : public Component {
public:
    std::string Value;  ///< the text shown
    Rgba Color;         ///< tint of the glyphs
    float FontSize = 1; ///< world units per line, before the object's scale

    static void Fields(FieldList& f);
};

}  // namespace Engine
