/*
 * Lists a text's own fields by name, then those it shares with images.
 */
#include "engine/ui/Text.h"

namespace Engine {

void Text::Fields(FieldList& f) {
    f.Add("Value", &Text::Value);
    f.Add("FontSize", &Text::FontSize);
    f.Add("Alignment", &Text::Alignment);
    f.Add("Wrap", &Text::Wrap);
    Graphic::Fields(f);
}

}  // namespace Engine
