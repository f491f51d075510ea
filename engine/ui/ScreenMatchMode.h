#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Serialization.h"

namespace Engine {

/// How a canvas scales its reference resolution to a screen of another shape.
enum class ScreenMatchMode {
    Expand,              ///< the whole reference fits: scaled by the limiting axis, the spare length added to the other
    MatchWidthOrHeight,  ///< follows the width, the height or a blend of the two (MatchWidthOrHeight)
};

template <>
struct EnumNames<ScreenMatchMode> {
    static constexpr std::array<std::pair<ScreenMatchMode, std::string_view>, 2> Values{{
        {ScreenMatchMode::Expand, "Expand"},
        {ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
    }};
};

}  // namespace Engine
