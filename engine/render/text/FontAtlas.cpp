/*
 * Turns a TrueType font into one texture of signed distances with glyph measures and kerning. Load
 * reads the file and hands its bytes to FromFontData, which rasterises the wanted characters,
 * packs their cells and copies the pixels into the atlas; Shared keeps finished atlases by path
 * behind a mutex. The index refers to glyphs by position, so the rasters must keep their order
 * from rasterising until they are stored.
 */
#include "engine/render/text/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <numeric>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace Engine {

namespace {

constexpr int c_gap = 1;  ///< empty pixels between cells, so that filtering never reads a neighbour

// The left code point fills the high 32 bits, so a pair and its reverse get different keys.
uint64_t PairKey(uint32_t left, uint32_t right) { return uint64_t(left) << 32 | right; }

/// A glyph's distance field as the font gives it, before it has a place in the atlas.
struct Raster {
    FontGlyph Glyph;
    std::vector<uint8_t> Pixels;
};

// Font units times `scale` are pixels, and dividing by PixelsPerLine turns pixels into lines. At
// 2400 units and 48 pixels per line the scale is 0.02, so an advance of 1200 units is 24 pixels,
// or half a line. With a padding of 6, `valuePerPixel` is 128 / 6, about 21.3.
Raster Rasterise(const stbtt_fontinfo& font, int glyphIndex, uint32_t codepoint, float scale,
                 const FontAtlasOptions& options, float valuePerPixel) {
    Raster r;
    r.Glyph.Codepoint = codepoint;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font, glyphIndex, &advance, &bearing);
    r.Glyph.Advance = float(advance) * scale / options.PixelsPerLine;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&font, scale, glyphIndex, options.Padding, FontAtlas::c_edge,
                                           valuePerPixel, &w, &h, &xoff, &yoff);
    if (!sdf) return r;  // no outline: a space
    r.Glyph.Width = w;
    r.Glyph.Height = h;
    r.Glyph.Left = float(xoff) / options.PixelsPerLine;
    // The offset from stb counts downward from the baseline, so it is negated to measure up.
    r.Glyph.Top = -float(yoff) / options.PixelsPerLine;
    r.Pixels.assign(sdf, sdf + size_t(w) * size_t(h));
    stbtt_FreeSDF(sdf, nullptr);
    return r;
}

/// Places the cells in rows, tallest first, left to right; returns the height used.
int PackInShelves(std::vector<Raster>& rasters, int width) {
    // Positions are sorted rather than the rasters, because the atlas's index already refers to
    // the rasters by position.
    std::vector<size_t> order(rasters.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Tallest first means a shelf's first cell sets its height; the stable sort keeps equal
    // heights in the order asked for.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return rasters[a].Glyph.Height > rasters[b].Glyph.Height; });
    int x = c_gap, y = c_gap, shelf = 0;
    for (size_t i : order) {
        FontGlyph& g = rasters[i].Glyph;
        if (g.Width == 0) continue;
        // At a width of 512, a cell 32 wide at x = 480 needs 480 + 32 + 1 = 513, so it opens a new
        // shelf.
        if (x + g.Width + c_gap > width) {
            x = c_gap;
            y += shelf + c_gap;
            shelf = 0;
        }
        g.X = x;
        g.Y = y;
        x += g.Width + c_gap;
        shelf = std::max(shelf, g.Height);
    }
    return y + shelf + c_gap;
}

// 300 gives 512, 512 stays 512, and anything below 2 gives 1.
int PowerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.good() || in.eof();
}

}  // namespace

const std::vector<uint32_t>& FontAtlas::GameCharacters() {
    static const std::vector<uint32_t> characters = [] {
        std::vector<uint32_t> c;
        for (uint32_t cp = 0x20; cp < 0x7F; ++cp) c.push_back(cp);
        c.push_back(0xD7);  // the multiplication sign
        c.push_back(0xF7);  // the division sign
        return c;
    }();
    return characters;
}

std::optional<FontAtlas> FontAtlas::Load(const std::string& path, std::string& error,
                                         const FontAtlasOptions& options) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes) || bytes.empty()) {
        error = path + ": font file missing or unreadable";
        return std::nullopt;
    }
    return FromFontData(bytes, path, error, options);
}

std::shared_ptr<const FontAtlas> FontAtlas::Shared(const std::string& path, std::string& error) {
    static std::mutex guard;
    static std::map<std::string, std::shared_ptr<const FontAtlas>> made;
    // Held while the font loads, so that two threads asking for one path at once make a single
    // atlas; the second waits and finds it.
    const std::lock_guard lock(guard);
    auto found = made.find(path);
    if (found != made.end()) return found->second;
    auto atlas = Load(path, error);
    if (!atlas) return nullptr;  // not kept: a font installed later is found then
    return made[path] = std::make_shared<const FontAtlas>(std::move(*atlas));
}

std::optional<FontAtlas> FontAtlas::FromFontData(std::span<const uint8_t> data, const std::string& name,
                                                 std::string& error, const FontAtlasOptions& options) {
    // Points into `data` but is used only within this call, so the caller may drop the bytes
    // afterwards, as Load does.
    stbtt_fontinfo font;
    // The header is read before anything is known of the file's size: too short is no font.
    const int offset = data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font, data.data(), offset)) {
        error = name + ": not a TrueType font";
        return std::nullopt;
    }
    if (options.PixelsPerLine <= 0 || options.Padding < 1 || options.Width < 16) {
        error = name + ": atlas options out of range";
        return std::nullopt;
    }
    FontAtlas atlas;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    // The font's descent is normally negative, so subtracting it adds: 1900 - (-500) + 0 is 2400
    // units.
    const float unitsPerLine = float(ascent - descent + gap);
    const float scale = options.PixelsPerLine / unitsPerLine;  // font units to atlas pixels
    atlas._ascent = float(ascent) / unitsPerLine;
    atlas._descent = float(-descent) / unitsPerLine;
    atlas._pixelsPerLine = options.PixelsPerLine;
    atlas._padding = options.Padding;
    // The whole padding spans the values from the edge down to 0.
    atlas._valuePerPixel = float(c_edge) / float(options.Padding);

    const std::vector<uint32_t>& wanted = options.Codepoints.empty() ? GameCharacters() : options.Codepoints;
    std::vector<Raster> rasters;
    std::vector<int> indices;
    for (uint32_t cp : wanted) {
        const int index = stbtt_FindGlyphIndex(&font, int(cp));
        if (index == 0 || atlas._index.count(cp)) continue;  // the font lacks it, or it is there already
        // Taken before the push, this is the position the raster is about to get; `indices` and
        // later _glyphs follow the same order.
        atlas._index[cp] = rasters.size();
        rasters.push_back(Rasterise(font, index, cp, scale, options, atlas._valuePerPixel));
        indices.push_back(index);
    }
    // GlyphOf dereferences the fallback unchecked, so no atlas may exist without it. A custom
    // Codepoints list that leaves out '?' fails here too, even if the font has one.
    if (!atlas._index.count(c_fallback)) {
        error = name + ": the font has no '?' to stand for missing characters";
        return std::nullopt;
    }
    // Tries each ordered pair once: the 97 default characters make at most 9409 lookups, after
    // which Kerning needs only the map.
    for (size_t a = 0; a < rasters.size(); ++a)
        for (size_t b = 0; b < rasters.size(); ++b)
            if (int k = stbtt_GetGlyphKernAdvance(&font, indices[a], indices[b]))
                atlas._kerning[PairKey(rasters[a].Glyph.Codepoint, rasters[b].Glyph.Codepoint)] =
                    float(k) * scale / options.PixelsPerLine;

    atlas._width = options.Width;
    // Packing writes X and Y into the rasters, so it has to come before the copying below.
    atlas._height = PowerOfTwoAtLeast(PackInShelves(rasters, options.Width));
    // 0 is the value farthest outside an edge, so the gaps between cells hold no ink.
    atlas._pixels.assign(size_t(atlas._width) * size_t(atlas._height), 0);
    for (Raster& r : rasters) {
        const FontGlyph& g = r.Glyph;
        for (int row = 0; row < g.Height; ++row)
            std::copy_n(r.Pixels.begin() + std::ptrdiff_t(row) * g.Width, g.Width,
                        atlas._pixels.begin() + std::ptrdiff_t(g.Y + row) * atlas._width + g.X);
        // Glyphs without ink are stored too, which keeps _glyphs in step with _index.
        atlas._glyphs.push_back(g);
    }
    return atlas;
}

const FontGlyph* FontAtlas::Find(uint32_t codepoint) const {
    auto found = _index.find(codepoint);
    // The pointer leads into this atlas's own storage and must not outlive it.
    return found == _index.end() ? nullptr : &_glyphs[found->second];
}

const FontGlyph& FontAtlas::GlyphOf(uint32_t codepoint) const {
    const FontGlyph* g = Find(codepoint);
    return g ? *g : *Find(c_fallback);
}

float FontAtlas::Kerning(uint32_t left, uint32_t right) const {
    auto found = _kerning.find(PairKey(left, right));
    return found == _kerning.end() ? 0.0f : found->second;
}

}  // namespace Engine
