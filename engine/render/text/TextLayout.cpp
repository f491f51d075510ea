/*
 * Decodes a text, breaks it into lines and turns each line into textured quads. LayOut and
 * MeasureText share the breaking and the box width, so their sizes agree. The work in between is
 * in the atlas's unit, lines; the style's size divides the wrap width on the way in and multiplies
 * positions and sizes on the way out.
 */
#include "engine/render/text/TextLayout.h"

#include <algorithm>

#include "engine/render/text/Utf8.h"

namespace Engine {

namespace {

/// A line: code points [Begin, End) of the text, without the spaces it broke at.
struct Line {
    size_t Begin = 0, End = 0;
    float Width = 0;  ///< in lines
};

// A line's first character takes no kerning, since the character before it is not on that line.
float Step(const FontAtlas& atlas, const std::vector<uint32_t>& text, size_t begin, size_t i) {
    const float kern = i > begin ? atlas.Kerning(text[i - 1], text[i]) : 0.0f;
    return kern + atlas.GlyphOf(text[i]).Advance;
}

float RunWidth(const FontAtlas& atlas, const std::vector<uint32_t>& text, size_t begin, size_t end) {
    float width = 0;
    for (size_t i = begin; i < end; ++i) width += Step(atlas, text, begin, i);
    return width;
}

Line MakeLine(const FontAtlas& atlas, const std::vector<uint32_t>& text, size_t begin, size_t end) {
    return {begin, end, RunWidth(atlas, text, begin, end)};
}

/// Breaks the paragraph [begin, end) (no '\n' in it) into lines no wider than `wrap` (in lines; 0: no limit).
void BreakParagraph(const FontAtlas& atlas, const std::vector<uint32_t>& text, size_t begin, size_t end, float wrap,
                    std::vector<Line>& lines) {
    size_t start = begin;
    while (true) {
        float pen = 0;
        // `end` can mark "none" because a space found in the loop has a smaller index.
        size_t lastSpace = end;  // none yet on this line
        size_t breakAt = end;
        // A space does not cause a break itself, so trailing spaces may pass the limit. The first
        // character is accepted even if it is wider than `wrap`, so each line takes at least one
        // and the outer loop ends.
        for (size_t i = start; i < end; ++i) {
            if (text[i] == ' ') {
                lastSpace = i;
            } else if (wrap > 0 && i > start && pen + Step(atlas, text, start, i) > wrap) {
                breakAt = i;
                break;
            }
            pen += Step(atlas, text, start, i);
        }
        if (breakAt == end) {
            lines.push_back(MakeLine(atlas, text, start, end));
            return;
        }
        // At the last space if the line has one after some ink, else between two characters.
        size_t cut = breakAt, next = breakAt;
        // In "ab  cd" with the break at 'd' (5), the last space is 3: `cut` moves back to 2 and
        // `next` on to 4, so neither line keeps a space.
        if (lastSpace != end && lastSpace > start) cut = next = lastSpace;
        while (cut > start && text[cut - 1] == ' ') --cut;
        while (next < end && text[next] == ' ') ++next;
        lines.push_back(MakeLine(atlas, text, start, cut));
        if (next == end) return;
        start = next;
    }
}

std::vector<Line> BreakLines(const FontAtlas& atlas, const std::vector<uint32_t>& text, float wrap) {
    std::vector<Line> lines;
    if (text.empty()) return lines;
    size_t begin = 0;
    // Runs one past the last character so that the end of the text closes the last paragraph;
    // "a\n" gives two lines, the second empty.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n') continue;
        BreakParagraph(atlas, text, begin, i, wrap, lines);
        begin = i + 1;
    }
    return lines;
}

float BoxWidth(const std::vector<Line>& lines, float wrap) {
    if (wrap > 0) return wrap;
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.Width);
    return widest;
}

// For a box 10 wide and a line of 4, the line starts at 0, 3 or 6.
float AlignOffset(TextAlign align, float box, float line) {
    switch (align) {
        case TextAlign::Left: return 0;
        case TextAlign::Center: return (box - line) / 2;
        case TextAlign::Right: return box - line;
    }
    return 0;
}

void PlaceLine(const FontAtlas& atlas, const std::vector<uint32_t>& text, const Line& line, float x, float baseline,
               float size, std::vector<GlyphQuad>& out) {
    const float ppl = atlas.PixelsPerLine();
    const float uScale = 1.0f / float(atlas.Width()), vScale = 1.0f / float(atlas.Height());
    float pen = x;
    for (size_t i = line.Begin; i < line.End; ++i) {
        if (i > line.Begin) pen += atlas.Kerning(text[i - 1], text[i]);
        const FontGlyph& g = atlas.GlyphOf(text[i]);
        if (g.Width > 0) {
            GlyphQuad q;
            q.Min = Vec2(pen + g.Left, baseline + g.Top - float(g.Height) / ppl) * size;
            q.Max = Vec2(pen + g.Left + float(g.Width) / ppl, baseline + g.Top) * size;
            // The atlas's rows run downward while the quad's y runs up, so the bottom corner takes
            // the cell's last row edge, Y + Height.
            q.UvMin = {float(g.X) * uScale, float(g.Y + g.Height) * vScale};
            q.UvMax = {float(g.X + g.Width) * uScale, float(g.Y) * vScale};
            out.push_back(q);
        }
        // Outside the ink test, so that a space still moves the pen.
        pen += g.Advance;
    }
}

}  // namespace

TextBlock LayOut(const FontAtlas& atlas, std::string_view text, const TextStyle& style) {
    TextBlock block;
    // Also keeps the division by Size below away from 0.
    if (style.Size <= 0) return block;
    const std::vector<uint32_t> codepoints = DecodeUtf8(text);
    // A wrap width of 120 at size 24 is 5 lines.
    const float wrap = style.WrapWidth > 0 ? style.WrapWidth / style.Size : 0;
    const std::vector<Line> lines = BreakLines(atlas, codepoints, wrap);
    const float width = BoxWidth(lines, wrap);
    block.Lines = int(lines.size());
    block.Size = Vec2(width, float(lines.size())) * style.Size;
    for (size_t k = 0; k < lines.size(); ++k) {
        // With two lines and an ascent of 0.8 the baselines are 1.2 and 0.2.
        const float baseline = float(lines.size() - k) - atlas.Ascent();
        PlaceLine(atlas, codepoints, lines[k], AlignOffset(style.Align, width, lines[k].Width), baseline, style.Size,
                  block.Quads);
    }
    return block;
}

Vec2 MeasureText(const FontAtlas& atlas, std::string_view text, const TextStyle& style) {
    if (style.Size <= 0) return Vec2(0);
    const float wrap = style.WrapWidth > 0 ? style.WrapWidth / style.Size : 0;
    // Lines hold positions, not pointers, so the decoded text may be a temporary.
    const std::vector<Line> lines = BreakLines(atlas, DecodeUtf8(text), wrap);
    return Vec2(BoxWidth(lines, wrap), float(lines.size())) * style.Size;
}

}  // namespace Engine
