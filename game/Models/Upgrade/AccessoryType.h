#pragma once
// The kinds of accessory a gem can wear; the names are also the captions on the gate.

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/core/Serialization.h"

namespace Vorel::Models::Upgrade {

enum class AccessoryType : int32_t { RING = 0, NECKLACE = 1, BRACELET = 2 };

}  // namespace Vorel::Models::Upgrade

template <>
struct Engine::EnumNames<Vorel::Models::Upgrade::AccessoryType> {
    using A = Vorel::Models::Upgrade::AccessoryType;
    static constexpr std::array Values = {std::pair{A::RING, std::string_view("RING")},
                                          std::pair{A::NECKLACE, std::string_view("NECKLACE")},
                                          std::pair{A::BRACELET, std::string_view("BRACELET")}};
};
