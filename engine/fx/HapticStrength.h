#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Serialization.h"

namespace Engine {

/// How hard a haptic impact feels on the phone.
enum class HapticStrength { Soft, Medium, Heavy };

template <>
struct EnumNames<HapticStrength> {
    static constexpr std::array<std::pair<HapticStrength, std::string_view>, 3> Values{{
        {HapticStrength::Soft, "Soft"},
        {HapticStrength::Medium, "Medium"},
        {HapticStrength::Heavy, "Heavy"},
    }};
};

}  // namespace Engine
