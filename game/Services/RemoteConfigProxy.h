#pragma once
// The game's reads of the publisher's remote configuration: the level order,
// advert pacing, the review request and the accessory gifts. It names the keys,
// holds the defaults and checks the level order; every call reads afresh.

#include <cstdint>
#include <string_view>
#include <vector>

namespace Vorel::Services {

class RemoteConfigProxy {
public:
    static constexpr std::string_view c_levelIndexKey = "level_index";
    static constexpr std::string_view c_interStartLevelKey = "interstitial_start_level";
    static constexpr std::string_view c_rateUsLevelKey = "rate_us_request_level";
    static constexpr std::string_view c_interTimerCooldownKey = "interstitial_timer_cooldown";
    static constexpr std::string_view c_giftStartLevelKey = "gift_start_level";
    static constexpr std::string_view c_giftLevelFreqKey = "gift_level_freq";

    static constexpr std::string_view c_defaultLevelIndexes = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";
    static constexpr int32_t c_levelCount = 20;  ///< templates in the editor list; the order names each at least once

    /// The play order of the level templates: at least 20 numbers, none above 20. A
    /// missing or malformed order logs "Bad level config! Fallback to defaults." and gives 1..20.
    static std::vector<int32_t> GetLevelIndexes();
    /// Shown level number (1-based) from which interstitials are allowed; default 0.
    static int32_t GetInterStartLevel();
    /// Shown level number at which the review request becomes available, also read as seconds; default 0.
    static int32_t GetRateUsLevel();
    /// Seconds after an advert before the next interstitial; default 0.
    static float GetInterTimerCooldown();
    /// Level number at which the accessory gifts start; default 1.
    static int32_t GetGiftInitIndex();
    /// Levels between accessory gifts; default 4.
    static int32_t GetGiftLevelFreq();
};

}  // namespace Vorel::Services
