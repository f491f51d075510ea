#pragma once
// One sprite painted in software: a square of pixels addressed in cell units,
// -1..1 on both axes with y up, on which shapes given by signed distances are
// laid one over another, smoothed over a pixel at their edges. Colours are kept
// with straight alpha; Finish spreads the colour of the painted edge into the
// empty pixels around it, so that filtering at a sprite's rim never pulls in black.

#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class SpriteCell {
public:
    /// A signed distance in cell units, negative inside.
    using Shape = std::function<float(Vec2)>;
    /// The colour of a fill at a point in cell units.
    using Paint = std::function<Rgba(Vec2)>;

    /// An empty (fully transparent) cell of `size` x `size` pixels.
    explicit SpriteCell(int size);

    /// Pixels per side.
    int Size() const { return _size; }
    /// One pixel in cell units.
    float Pixel() const { return 2.0f / float(_size); }

    /// Lays `shape` over what is there in `paint`, times `opacity`.
    void Fill(const Shape& shape, const Paint& paint, float opacity = 1);
    /// The same in one colour.
    void Fill(const Shape& shape, Rgba color, float opacity = 1);
    /// A soft dark shadow of `shape` moved by `offset`, fading over `blur` cell units.
    void Shadow(const Shape& shape, Vec2 offset, float blur, float opacity, Rgba color = {0, 0, 0, 1});
    /// Spreads edge colours into empty pixels; call once painting is done.
    void Finish();

    /// The pixel at column x, row y (row 0 at the bottom).
    const Rgba& At(int x, int y) const { return _pixels[size_t(y) * _size + x]; }
    /// The centre of a pixel in cell units.
    Vec2 PointOf(int x, int y) const;

private:
    void Over(Rgba& dst, const Rgba& src, float coverage);

    int _size;
    std::vector<Rgba> _pixels;
};

/// A vertical blend from `bottom` to `top` over cell heights -1..1.
SpriteCell::Paint VerticalGradient(Rgba bottom, Rgba top);

}  // namespace Engine
