/*
 * Exposes the palette as the single field "Colors", through a wrapper type whose reader checks the
 * table for completeness.
 */
#include "ColorConstants.h"

void ColorConstants::Fields(Engine::FieldList& f) {
    f.Add("Colors", &ColorConstants::GetCompletePalette, &ColorConstants::SetCompletePalette);
}

void Engine::FieldTraits<ColorConstants::CompletePalette>::Read(const Json& j, ColorConstants::CompletePalette& v,
                                                                 ReadContext& ctx) {
    FieldTraits<Table>::Read(j, v.Colors, ctx);
    // Walks the enum's values, not the table's keys, since a missing key could not show itself.
    for (auto& [color, name] : EnumNames<COLOR>::Values)
        if (!v.Colors.ContainsKey(color)) ctx.Fail("the palette has no colour for " + std::string(name));
}
