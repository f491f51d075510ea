#pragma once
// One TrueType font rasterised once into a texture of signed distances, so that a
// single atlas draws a label as tall as a door and a caption on a button alike,
// sharp at both, and gives an outline for nothing: a distance just outside the edge
// is the outline. No GL here: the atlas is pixels and measures; the renderer sends
// the pixels to the GPU.
//
// Every measure is in lines: one line is the font's ascent, descent and line gap
// together, so a text of size S (output units per line) scales every measure by S.
// Heights are up from the baseline.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

/// Where one character sits in the atlas and how it sits on a line.
struct FontGlyph {
    uint32_t Codepoint = 0;
    int X = 0, Y = 0;           ///< the cell's top-left corner in the atlas, pixels from the atlas's top-left
    int Width = 0, Height = 0;  ///< the cell in pixels, padding included; 0 by 0 for a glyph without ink (a space)
    float Left = 0, Top = 0;    ///< the cell's top-left corner from the pen on the baseline, in lines
    float Advance = 0;          ///< how far the pen moves after it, in lines
};

struct FontAtlasOptions {
    float PixelsPerLine = 48;  ///< the raster's scale: bigger is sharper corners and a larger texture
    int Padding = 6;           ///< pixels of distance kept around each glyph: the widest outline it can have
    int Width = 512;           ///< the atlas's width; its height is the least power of two that holds every glyph
    std::vector<uint32_t> Codepoints;  ///< the characters to rasterise; empty: GameCharacters()
};

class FontAtlas {
public:
    /// The distance value on a glyph's edge; inside is higher, outside lower.
    static constexpr uint8_t c_edge = 128;
    /// The character drawn for one the atlas lacks.
    static constexpr uint32_t c_fallback = '?';

    /// The characters the game writes: printable ASCII, the multiplication and the division sign.
    static const std::vector<uint32_t>& GameCharacters();

    /// Reads the font file at `path` and rasterises it; nothing, with `error` naming
    /// the path, when the file is missing, unreadable or not a TrueType font, or lacks
    /// the fallback character.
    static std::optional<FontAtlas> Load(const std::string& path, std::string& error,
                                         const FontAtlasOptions& options = {});
    /// The atlas of `path` with the default options, made the first time a path is
    /// asked for and kept for the process, so that every renderer (the world's, the
    /// UI's, each test's) shares one; null, with `error` as Load says, on failure.
    static std::shared_ptr<const FontAtlas> Shared(const std::string& path, std::string& error);
    /// The same from the font file's bytes; `name` is what errors call it.
    static std::optional<FontAtlas> FromFontData(std::span<const uint8_t> font, const std::string& name,
                                                 std::string& error, const FontAtlasOptions& options = {});

    /// The glyph of `codepoint`, or null if the atlas lacks it.
    const FontGlyph* Find(uint32_t codepoint) const;
    /// The glyph of `codepoint`, or the fallback's.
    const FontGlyph& GlyphOf(uint32_t codepoint) const;
    /// How much closer (negative) or further the pen goes between `left` and `right`, in lines.
    float Kerning(uint32_t left, uint32_t right) const;

    /// How far the tallest glyphs reach above the baseline, in lines.
    float Ascent() const { return _ascent; }
    /// How far the deepest glyphs reach below the baseline, in lines (positive).
    float Descent() const { return _descent; }
    /// The raster's scale: atlas pixels per line.
    float PixelsPerLine() const { return _pixelsPerLine; }
    /// How much the distance value falls per pixel outside an edge (and rises inside).
    float ValuePerPixel() const { return _valuePerPixel; }
    /// Pixels of distance around each glyph in its cell.
    int Padding() const { return _padding; }

    /// The atlas's size in pixels.
    int Width() const { return _width; }
    int Height() const { return _height; }
    /// One distance value per pixel, top row first.
    std::span<const uint8_t> Distances() const { return _pixels; }
    /// Every glyph, in the order of the characters asked for.
    const std::vector<FontGlyph>& Glyphs() const { return _glyphs; }

private:
    FontAtlas() = default;

    std::vector<FontGlyph> _glyphs;
    std::unordered_map<uint32_t, size_t> _index;      ///< code point to its glyph
    std::unordered_map<uint64_t, float> _kerning;     ///< pair (left << 32 | right) to its kerning, where not 0
    std::vector<uint8_t> _pixels;
    int _width = 0, _height = 0, _padding = 0;
    float _pixelsPerLine = 0, _valuePerPixel = 0, _ascent = 0, _descent = 0;
};

}  // namespace Engine
