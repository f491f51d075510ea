/*
 * Paints by visiting the cell's pixels, turning a shape's distance at the pixel's centre into
 * coverage and blending the colour in through Over. Later calls land on top of earlier ones, so a
 * shadow has to be laid before the shape that casts it. Finish recolours pixels whose alpha is
 * still zero and leaves painted ones alone.
 */
#include "engine/render/ui/SpriteCell.h"

#include <algorithm>
#include <cmath>

namespace Engine {

SpriteCell::SpriteCell(int size) : _size(std::max(1, size)), _pixels(size_t(_size) * _size, Rgba{0, 0, 0, 0}) {}

Vec2 SpriteCell::PointOf(int x, int y) const {
    return {(float(x) + 0.5f) * Pixel() - 1, (float(y) + 0.5f) * Pixel() - 1};
}

void SpriteCell::Over(Rgba& dst, const Rgba& src, float coverage) {
    const float a = Clamp01(src.a * coverage);
    if (a <= 0) return;
    if (dst.a <= 0) {
        dst = {src.r, src.g, src.b, a};
        return;
    }
    // Straight alpha needs the weighted colours divided by the new alpha: half-opaque white over
    // half-opaque black gives out = 0.75 and 0.5 / 0.75 = 0.67 grey.
    const float out = a + dst.a * (1 - a);
    const float keep = dst.a * (1 - a);
    dst.r = (src.r * a + dst.r * keep) / out;
    dst.g = (src.g * a + dst.g * keep) / out;
    dst.b = (src.b * a + dst.b * keep) / out;
    dst.a = out;
}

void SpriteCell::Fill(const Shape& shape, const Paint& paint, float opacity) {
    const float px = Pixel();
    for (int y = 0; y < _size; ++y)
        for (int x = 0; x < _size; ++x) {
            const Vec2 p = PointOf(x, y);
            // An outline through the pixel's centre gives 0.5, half a pixel inside gives 1 and
            // half a pixel outside 0.
            const float coverage = Clamp01(0.5f - shape(p) / px);
            if (coverage > 0) Over(_pixels[size_t(y) * _size + x], paint(p), coverage * opacity);
        }
}

void SpriteCell::Fill(const Shape& shape, Rgba color, float opacity) {
    Fill(shape, [color](Vec2) { return color; }, opacity);
}

void SpriteCell::Shadow(const Shape& shape, Vec2 offset, float blur, float opacity, Rgba color) {
    // At least one pixel, which also keeps the division below from dividing by zero.
    const float soft = std::max(blur, Pixel());
    for (int y = 0; y < _size; ++y)
        for (int x = 0; x < _size; ++x) {
            // Sampling at the point moved back by the offset shifts the shape forward by it.
            const float d = shape(PointOf(x, y) - offset);
            // A smooth fall from full at the inset outline to nothing a blur outside it.
            const float t = Clamp01(0.5f - d / (2 * soft));
            const float coverage = t * t * (3 - 2 * t);
            if (coverage > 0) Over(_pixels[size_t(y) * _size + x], color, coverage * opacity);
        }
}

void SpriteCell::Finish() {
    for (int pass = 0; pass < 3; ++pass) {
        // Reading the old pixels and writing a copy limits the spread to one pixel per pass, three
        // in all, whatever the scan order.
        std::vector<Rgba> next = _pixels;
        for (int y = 0; y < _size; ++y)
            for (int x = 0; x < _size; ++x) {
                if (At(x, y).a > 0) continue;
                Vec4 sum(0);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= _size || ny >= _size) continue;
                        const Rgba& n = At(nx, ny);
                        // Painted pixels, or empty ones already given a colour by an earlier pass.
                        if (n.a > 0 || n.r + n.g + n.b > 0) sum += Vec4(n.r, n.g, n.b, 1);
                    }
                if (sum.w > 0) next[size_t(y) * _size + x] = {sum.x / sum.w, sum.y / sum.w, sum.z / sum.w, 0};
            }
        _pixels = std::move(next);
    }
}

SpriteCell::Paint VerticalGradient(Rgba bottom, Rgba top) {
    return [bottom, top](Vec2 p) { return Lerp(bottom, top, Clamp01(p.y * 0.5f + 0.5f)); };
}

}  // namespace Engine
