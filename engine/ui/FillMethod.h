#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Serialization.h"

namespace Engine {

/// How an image shows the share of itself its fill amount asks for.
enum class FillMethod {
    Horizontal,  ///< a bar growing sideways from the fill origin (0 left, 1 right)
    Vertical,    ///< a bar growing upward or downward from the fill origin (0 bottom, 1 top)
    Radial360,   ///< a sweep around the middle starting at the fill origin (0 bottom, 1 right, 2 top, 3 left)
};

template <>
struct EnumNames<FillMethod> {
    static constexpr std::array<std::pair<FillMethod, std::string_view>, 3> Values{{
        {FillMethod::Horizontal, "Horizontal"},
        {FillMethod::Vertical, "Vertical"},
        {FillMethod::Radial360, "Radial360"},
    }};
};

}  // namespace Engine
