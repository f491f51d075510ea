/*
 * Pairs fixed integer values for the cuts with the text names that the engine's EnumNames lookup
 * offers for them.
 */
#pragma once
// The gem cuts a level can order.

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/core/Serialization.h"

namespace Vorel::Flow {

enum class CutType : int32_t { Square = 0, Tri = 1, Baguette = 2, Octa = 3, Asscher = 4, Marquise = 5, Pear = 6 };

}  // namespace Vorel::Flow

template <>
struct Engine::EnumNames<Vorel::Flow::CutType> {
    using C = Vorel::Flow::CutType;
    // The array takes its size from this list, so a cut added to the enum but forgotten here still
    // compiles and simply has no name.
    static constexpr std::array Values = {
        std::pair{C::Square, std::string_view("Square")},     std::pair{C::Tri, std::string_view("Tri")},
        std::pair{C::Baguette, std::string_view("Baguette")}, std::pair{C::Octa, std::string_view("Octa")},
        std::pair{C::Asscher, std::string_view("Asscher")},   std::pair{C::Marquise, std::string_view("Marquise")},
        std::pair{C::Pear, std::string_view("Pear")}};
};
