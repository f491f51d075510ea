#pragma once
// Lays a text out in a font atlas: glyphs on lines, the pen moved by each advance
// and the kerning of each pair, lines wrapped at spaces to a width, each line
// aligned left, centred or right within the block. The result is quads, in the
// units of the text's size, for whatever draws them (the 3D texts, the UI).

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/text/FontAtlas.h"

namespace Engine {

enum class TextAlign : uint8_t { Left, Center, Right };

struct TextStyle {
    float Size = 1;                   ///< output units per line
    TextAlign Align = TextAlign::Left;
    float WrapWidth = 0;              ///< lines break at spaces to fit this width; 0 or less: only at '\n'
};

/// One glyph's cell: where it goes and where it is in the atlas.
struct GlyphQuad {
    Vec2 Min{0}, Max{0};      ///< bottom-left and top-right corners, in output units
    Vec2 UvMin{0}, UvMax{0};  ///< the same corners in the atlas (v = 0 on its top row)
};

/// A laid-out text. Its box runs from (0, 0) to Size, y up: the first line at the
/// top, touching Size.y, each further line one Size lower.
struct TextBlock {
    std::vector<GlyphQuad> Quads;  ///< one per glyph with ink, in reading order
    Vec2 Size{0};                  ///< the box: the wrap width (or the widest line) by the lines' height
    int Lines = 0;
};

/// Lays out UTF-8 `text`. A word longer than the wrap width is broken between its
/// characters; the spaces where a line breaks take no room on either line.
TextBlock LayOut(const FontAtlas& atlas, std::string_view text, const TextStyle& style);

/// The box LayOut would give `text`, without making its quads.
Vec2 MeasureText(const FontAtlas& atlas, std::string_view text, const TextStyle& style);

}  // namespace Engine
