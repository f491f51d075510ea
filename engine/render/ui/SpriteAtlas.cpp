/*
 * Hands out square cells of one pixel buffer in order, copies painted sprites into them as bytes
 * and records by name where each landed. The constructor takes the first cell through the same
 * NextCell that Add uses, so no sprite can overwrite the white patch. Cells are never given back.
 */
#include "engine/render/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ui/SpriteCell.h"

namespace Engine {

namespace {
uint8_t Byte(float v) { return uint8_t(std::lround(Clamp01(v) * 255)); }
}  // namespace

SpriteAtlas::SpriteAtlas(int side, int cell)
    : _side(std::max(1, side)), _cell(std::clamp(cell, 1, _side)), _pixels(size_t(_side) * _side * 4, 0) {
    int x = 0, y = 0;
    NextCell(x, y);
    for (int row = 0; row < _cell; ++row)
        std::fill_n(_pixels.begin() + (size_t(y + row) * _side + x) * 4, size_t(_cell) * 4, uint8_t(255));
    // Both corners share one point, so sampling doesn't vary across an image; side 1024 and cell
    // 128 give 64 / 1024 = 0.0625.
    const Vec2 middle = (Vec2(x, y) + Vec2(_cell) * 0.5f) / float(_side);
    _white.UvMin = _white.UvMax = middle;
}

// With 8 cells per row of 128 pixels, _used = 10 gives x = 256, y = 128. When full, x and y stay
// untouched.
bool SpriteAtlas::NextCell(int& x, int& y) {
    const int perRow = _side / _cell;
    if (_used >= perRow * perRow) return false;
    x = (_used % perRow) * _cell;
    y = (_used / perRow) * _cell;
    ++_used;
    return true;
}

bool SpriteAtlas::Add(const std::string& name, const SpriteCell& cell, float borderPixels, float unitsPerPixel) {
    // Refusing before NextCell means a rejected sprite uses up no cell.
    if (cell.Size() != _cell || _frames.contains(name)) return false;
    int x = 0, y = 0;
    if (!NextCell(x, y)) return false;
    for (int row = 0; row < _cell; ++row)
        for (int col = 0; col < _cell; ++col) {
            const Rgba& p = cell.At(col, row);
            uint8_t* out = &_pixels[(size_t(y + row) * _side + x + col) * 4];
            out[0] = Byte(p.r);
            out[1] = Byte(p.g);
            out[2] = Byte(p.b);
            out[3] = Byte(p.a);
        }
    SpriteFrame frame;
    // Half a texel in from the cell's edge, so that filtering never reads a neighbour.
    frame.UvMin = (Vec2(x, y) + 0.5f) / float(_side);
    frame.UvMax = (Vec2(x + _cell, y + _cell) - 0.5f) / float(_side);
    // Capped at half the cell so that opposite borders can meet but not cross.
    const float border = std::clamp(borderPixels, 0.0f, _cell * 0.5f);
    frame.Border = Vec4(border * unitsPerPixel);
    frame.BorderUv = Vec4(border / float(_cell));
    _frames.emplace(name, frame);
    return true;
}

const SpriteFrame* SpriteAtlas::Find(std::string_view name) const {
    auto it = _frames.find(std::string(name));
    return it == _frames.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> names;
    names.reserve(_frames.size());
    for (const auto& [name, frame] : _frames) names.push_back(name);
    return names;
}

}  // namespace Engine
