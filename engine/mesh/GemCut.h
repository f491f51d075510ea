#pragma once
// The gem cuts the engine can model, in the order the game's cut type uses, so a
// level's cut converts to this by value.

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/core/Serialization.h"

namespace Engine {

enum class GemCut : int32_t { Square = 0, Tri = 1, Baguette = 2, Octa = 3, Asscher = 4, Marquise = 5, Pear = 6 };

inline constexpr int c_gemCutCount = 7;

template <>
struct EnumNames<GemCut> {
    static constexpr std::array<std::pair<GemCut, std::string_view>, c_gemCutCount> Values{{
        {GemCut::Square, "Square"},
        {GemCut::Tri, "Tri"},
        {GemCut::Baguette, "Baguette"},
        {GemCut::Octa, "Octa"},
        {GemCut::Asscher, "Asscher"},
        {GemCut::Marquise, "Marquise"},
        {GemCut::Pear, "Pear"},
    }};
};

}  // namespace Engine
