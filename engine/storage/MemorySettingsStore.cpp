/*
 * Keeps the settings in an ordered map, whose sorting gives All its byte order; a string is built
 * only when SetInt adds a new key.
 */
#include "engine/storage/MemorySettingsStore.h"

namespace Engine {

std::optional<int32_t> MemorySettingsStore::Find(std::string_view key) const {
    auto it = _values.find(key);
    // A stored 0 is still found, so GetInt falls back only for absent keys.
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

void MemorySettingsStore::SetInt(std::string_view key, int32_t value) {
    auto it = _values.find(key);
    if (it != _values.end())
        it->second = value;
    else
        _values.emplace(std::string(key), value);
}

bool MemorySettingsStore::Remove(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return false;
    _values.erase(it);
    return true;
}

std::vector<std::pair<std::string, int32_t>> MemorySettingsStore::All() const {
    return {_values.begin(), _values.end()};
}

}  // namespace Engine
