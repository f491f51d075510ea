#pragma once
// The gem colours. Every colour a level, a gate or the gem uses must have an
// entry in the palette (ColorConstants).

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/core/Serialization.h"

enum class COLOR : int32_t { BLUE = 0, GREEN = 1, RED = 2, ORANGE = 3, DIRTY = 4, WHITE = 5, PINK = 6, PEAR = 7 };

template <>
struct Engine::EnumNames<COLOR> {
    static constexpr std::array Values = {
        std::pair{COLOR::BLUE, std::string_view("BLUE")},     std::pair{COLOR::GREEN, std::string_view("GREEN")},
        std::pair{COLOR::RED, std::string_view("RED")},       std::pair{COLOR::ORANGE, std::string_view("ORANGE")},
        std::pair{COLOR::DIRTY, std::string_view("DIRTY")},   std::pair{COLOR::WHITE, std::string_view("WHITE")},
        std::pair{COLOR::PINK, std::string_view("PINK")},     std::pair{COLOR::PEAR, std::string_view("PEAR")}};
};
