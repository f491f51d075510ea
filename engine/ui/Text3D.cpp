/*
 * Reflects Color directly, because this class derives from Component, not Graphic.
 */
#include "engine/ui/Text3D.h"

namespace Engine {

void Text3D::Fields(FieldList& f) {
    f.Add("Value", &Text3D::Value);
    f.Add("Color", &Text3D::Color);
    f.Add("FontSize", &Text3D::FontSize);
}

}  // namespace Engine
