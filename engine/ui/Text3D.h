#pragma once
// Text placed in the 3D world at its object's transform (a label over a gate),
// drawn by the scene renderer rather than a canvas; it never takes touches.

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
