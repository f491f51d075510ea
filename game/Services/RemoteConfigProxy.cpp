/*
 * Reads each setting from the remote configuration at the moment of the call and supplies its
 * default. The numbers pass straight through; the level order is text and takes a longer path,
 * where ParseOrder makes numbers of it and IsPlayable checks their count and upper bound. An order
 * is taken whole or not at all: if either step refuses, the built-in one is used.
 */
#include "Services/RemoteConfigProxy.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "engine/log/Log.h"
#include "sdk/RemoteConfig/RemoteConfig.h"

namespace Vorel::Services {
namespace {

/// A whole decimal 32-bit number with an optional sign, filling the whole piece.
std::optional<int32_t> ParsePiece(std::string_view piece) {
    // from_chars takes a minus but not a plus.
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
        // Without this, "+-5" would lose its plus and be read as -5.
        if (!piece.empty() && (piece.front() == '-' || piece.front() == '+')) return std::nullopt;
    }
    int32_t value = 0;
    const char* end = piece.data() + piece.size();
    auto [stop, ec] = std::from_chars(piece.data(), end, value);
    // Both checks are needed: "12a" parses as 12 but stops early, while 3000000000 is read to its
    // end and fails as out of range.
    if (piece.empty() || ec != std::errc() || stop != end) return std::nullopt;
    return value;
}

/// Spaces dropped, split at every comma (an empty piece counts), each piece parsed; none on any bad piece.
std::optional<std::vector<int32_t>> ParseOrder(std::string text) {
    std::erase(text, ' ');
    std::vector<int32_t> order;
    std::string_view rest = text;
    while (true) {
        const size_t comma = rest.find(',');
        // Without a comma left, the piece is all the rest. "3, 1" gives 3, then 1; "3," ends in an
        // empty piece and fails.
        auto number = ParsePiece(rest.substr(0, comma));
        if (!number) return std::nullopt;
        order.push_back(*number);
        if (comma == std::string_view::npos) return order;
        rest.remove_prefix(comma + 1);
    }
}

bool IsPlayable(const std::vector<int32_t>& order) {
    return order.size() >= static_cast<size_t>(RemoteConfigProxy::c_levelCount) &&
           std::none_of(order.begin(), order.end(), [](int32_t n) { return n > RemoteConfigProxy::c_levelCount; });
}

}  // namespace

std::vector<int32_t> RemoteConfigProxy::GetLevelIndexes() {
    if (auto text = Sdk::RemoteConfig::Instance().GetString(c_levelIndexKey)) {
        auto order = ParseOrder(*text);
        if (order && IsPlayable(*order)) return *order;
    }
    Engine::Log::Error("Bad level config! Fallback to defaults.");
    // Dereferenced unchecked, so the default text must stay parseable.
    return *ParseOrder(std::string(c_defaultLevelIndexes));
}

int32_t RemoteConfigProxy::GetInterStartLevel() { return Sdk::RemoteConfig::Instance().GetInt(c_interStartLevelKey, 0); }

int32_t RemoteConfigProxy::GetRateUsLevel() { return Sdk::RemoteConfig::Instance().GetInt(c_rateUsLevelKey, 0); }

float RemoteConfigProxy::GetInterTimerCooldown() {
    return Sdk::RemoteConfig::Instance().GetFloat(c_interTimerCooldownKey, 0.0f);
}

int32_t RemoteConfigProxy::GetGiftInitIndex() { return Sdk::RemoteConfig::Instance().GetInt(c_giftStartLevelKey, 1); }

int32_t RemoteConfigProxy::GetGiftLevelFreq() { return Sdk::RemoteConfig::Instance().GetInt(c_giftLevelFreqKey, 4); }

}  // namespace Vorel::Services
