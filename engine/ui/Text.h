#pragma once
// A text on a canvas, laid out in its rect: lines wrapped at spaces to the rect's
// width (unless Wrap is off) and placed as Alignment says. Lets touches through by
// default, so a label over a button does not swallow the button's taps.

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace Engine {

class Text final : public Graphic {
public:
    Text() : Graphic(false) {}

    std::string Value;     ///< the text shown
    float FontSize = 36;   ///< canvas units per line
    TextAnchor Alignment = TextAnchor::MiddleCenter;  ///< where the lines sit in the rect
    bool Wrap = true;      ///< lines break to fit the rect's width; false: only at '\n'

    static void Fields(FieldList& f);
};

}  // namespace Engine
