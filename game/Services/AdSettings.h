#pragma once

#include <string>
#include <string_view>

namespace Vorel::Services {

/// The game's settings for the advertising network; the runner may replace them.
struct AdSettings {
    /// The game's application key with the network: public, but one place to change it.
    static constexpr std::string_view c_defaultAppKey = "5f0c2e7d1";

    std::string AppKey = std::string(c_defaultAppKey);  ///< 9 lower-case hexadecimal digits
};

}  // namespace Vorel::Services
