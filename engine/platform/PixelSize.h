#pragma once
// A size in whole pixels: a window's drawable area, a framebuffer, a screenshot.

#include <optional>
#include <string>
#include <string_view>

namespace Engine::Platform {

struct PixelSize {
    int Width = 0;   ///< pixels
    int Height = 0;  ///< pixels
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

/// The largest side a window or framebuffer may ask for: beyond GL's usual limits.
inline constexpr int c_maxPixelSide = 16384;

/// Reads "WxH" (two whole numbers from 1 to c_maxPixelSide, e.g. "540x960"), or nothing.
std::optional<PixelSize> ParsePixelSize(std::string_view text);
/// "WxH".
std::string ToString(PixelSize size);

}  // namespace Engine::Platform
