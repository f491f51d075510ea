#pragma once
// A line of text on a canvas. Lets touches through by default, so a label over
// a button does not swallow the button's taps.

#include <string>

#include "engine/ui/Graphic.h"

namespace Engine {

class Text final : public Graphic {
public:
    Text() : Graphic(false) {}

    std::string Value;     ///< the text shown
    float FontSize = 36;   ///< canvas units per line

    static void Fields(FieldList& f);
};

}  // namespace Engine
