#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Serialization.h"

namespace Engine {

/// Where a text's lines sit in its rect: a row (upper, middle, lower) and a side.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array<std::pair<TextAnchor, std::string_view>, 9> Values{{
        {TextAnchor::UpperLeft, "UpperLeft"},
        {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},
        {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"},
        {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},
        {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"},
    }};
};

/// 0 left, 1 centre, 2 right.
constexpr int ColumnOf(TextAnchor anchor) { return int(anchor) % 3; }
/// 0 upper, 1 middle, 2 lower.
constexpr int RowOf(TextAnchor anchor) { return int(anchor) / 3; }

}  // namespace Engine
