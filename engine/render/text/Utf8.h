#pragma once
// The game writes its texts in UTF-8 (the division sign of a math door is two bytes);
// the font is looked up by code point.

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine {

/// U+FFFD, which stands for each byte that does not begin a well-formed sequence.
inline constexpr uint32_t c_replacementCharacter = 0xFFFD;

/// The code points of `text`; a malformed, overlong or truncated sequence gives one replacement per bad byte.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace Engine
