/*
 * Turns "WxH" text into a size in pixels and back; both sides go through one strict parser, so a
 * text is taken whole or not at all.
 */
#include "engine/platform/PixelSize.h"

#include <charconv>

namespace Engine::Platform {

namespace {

std::optional<int> ParseSide(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars skips no leading space, and stopping short of the end counts as failure, so "540
    // " and "54a" are refused.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < 1 || value > c_maxPixelSide) return std::nullopt;
    return value;
}

}  // namespace

std::optional<PixelSize> ParsePixelSize(std::string_view text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto width = ParseSide(text.substr(0, x));
    // A second x stays in the height's text and fails there: "1x2x3" splits into "1" and "2x3".
    auto height = ParseSide(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return PixelSize{*width, *height};
}

std::string ToString(PixelSize size) { return std::to_string(size.Width) + "x" + std::to_string(size.Height); }

}  // namespace Engine::Platform
