#pragma once
// Stored settings: the few integers the game keeps between runs (level reached,
// money, ...), each under a text key. Every change is committed as it is made,
// so a crash never takes back progress the player already saw saved.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;

    /// The value stored under key, or nothing if the key is not stored.
    virtual std::optional<int32_t> Find(std::string_view key) const = 0;

    /// The value stored under key, or fallback if the key is not stored.
    int32_t GetInt(std::string_view key, int32_t fallback) const { return Find(key).value_or(fallback); }

    /// Stores value under key (adding or replacing); committed when it returns.
    virtual void SetInt(std::string_view key, int32_t value) = 0;

    /// Removes key; true if it was stored. Committed when it returns.
    virtual bool Remove(std::string_view key) = 0;

    /// Every stored key with its value, sorted by key in byte order.
    virtual std::vector<std::pair<std::string, int32_t>> All() const = 0;
};

}  // namespace Engine
