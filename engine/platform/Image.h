#pragma once
// Pixels read back from a framebuffer: what a screenshot writes and what a render
// test inspects. Rows run top to bottom, as a picture is read, whatever order the
// GPU gave them in.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine::Platform {

/// One pixel, 8 bits a channel.
struct Rgba8 {
    uint8_t R = 0, G = 0, B = 0, A = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

class Image {
public:
    Image() = default;
    /// A picture of the given size, every pixel `fill`.
    Image(int width, int height, Rgba8 fill = {});

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Empty() const { return _width == 0 || _height == 0; }
    /// The pixel in column `x` from the left and row `y` from the top; both must lie inside.
    Rgba8 At(int x, int y) const { return _pixels[Index(x, y)]; }
    void Set(int x, int y, Rgba8 pixel) { _pixels[Index(x, y)] = pixel; }
    /// Four bytes a pixel, rows top to bottom, no padding.
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(_pixels.data()); }
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(_pixels.data()); }
    /// Turns the rows upside down (GL reads bottom row first).
    void FlipRows();

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * _width + x; }

    int _width = 0;
    int _height = 0;
    std::vector<Rgba8> _pixels;
};

static_assert(sizeof(Rgba8) == 4, "an image's bytes are its pixels, four a pixel");

}  // namespace Engine::Platform
