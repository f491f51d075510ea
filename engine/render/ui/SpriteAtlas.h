#pragma once
// The UI's sprites packed in one texture, so that every image of every canvas
// draws from the same texture in the same batch. Sprites are square cells of one
// size laid in rows; a sprite may keep a border unstretched (a rounded panel's
// corners) when its image is larger than the sprite.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class SpriteCell;

/// Where a sprite lies in the atlas and how it stretches.
struct SpriteFrame {
    Vec2 UvMin{0, 0};    ///< the cell's bottom-left in texture coordinates
    Vec2 UvMax{0, 0};    ///< its top-right
    Vec4 Border{0};      ///< canvas units kept at the left, bottom, right and top edges; 0 stretches whole
    Vec4 BorderUv{0};    ///< the same edges as shares of the cell, 0..1
    bool Sliced() const { return Border != Vec4(0); }
};

class SpriteAtlas {
public:
    /// An empty atlas of `side` x `side` pixels in cells of `cell` pixels; the first
    /// cell is a white patch for images without a sprite.
    SpriteAtlas(int side, int cell);

    /// Packs `cell` (of the atlas's cell size) under `name`. `borderPixels` of each edge
    /// keep their size when stretched, at `unitsPerPixel` canvas units per sprite pixel.
    /// False when the atlas is full, the size is wrong or the name is taken.
    bool Add(const std::string& name, const SpriteCell& cell, float borderPixels = 0, float unitsPerPixel = 1);
    /// The sprite of that name, or null.
    const SpriteFrame* Find(std::string_view name) const;
    /// A patch of plain white, sampled at its middle so that filtering never reaches its edge.
    const SpriteFrame& White() const { return _white; }

    int Side() const { return _side; }
    int CellSize() const { return _cell; }
    /// How many sprites it holds (the white patch not counted).
    size_t Count() const { return _frames.size(); }
    /// The names it holds, in no order.
    std::vector<std::string> Names() const;
    /// RGBA8, rows bottom-up, as a texture takes them.
    std::span<const uint8_t> Pixels() const { return _pixels; }

private:
    bool NextCell(int& x, int& y);

    int _side;
    int _cell;
    int _used = 0;  ///< cells taken, the white patch included
    std::vector<uint8_t> _pixels;
    SpriteFrame _white;
    std::unordered_map<std::string, SpriteFrame> _frames;
};

}  // namespace Engine
