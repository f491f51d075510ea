/*
 * Builds the pixel store and reverses its row order in place.
 */
#include "engine/platform/Image.h"

#include <algorithm>

namespace Engine::Platform {

// Negative sizes become 0. `_pixels` reads the clamped members, so they must stay declared before
// it.
Image::Image(int width, int height, Rgba8 fill)
    : _width(std::max(0, width)), _height(std::max(0, height)),
      _pixels(static_cast<size_t>(_width) * _height, fill) {}

void Image::FlipRows() {
    // Of 5 rows, 0 swaps with 4 and 1 with 3; row 2 stays.
    for (int top = 0, bottom = _height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(_pixels.begin() + Index(0, top), _pixels.begin() + Index(0, top) + _width,
                         _pixels.begin() + Index(0, bottom));
}

}  // namespace Engine::Platform
