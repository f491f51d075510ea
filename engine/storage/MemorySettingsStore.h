#pragma once
// Settings that live as long as the object: for tests, and for builds that keep
// the values somewhere a file cannot go.

#include <functional>
#include <map>

#include "engine/storage/ISettingsStore.h"

namespace Engine {

class MemorySettingsStore final : public ISettingsStore {
public:
    std::optional<int32_t> Find(std::string_view key) const override;
    void SetInt(std::string_view key, int32_t value) override;
    bool Remove(std::string_view key) override;
    std::vector<std::pair<std::string, int32_t>> All() const override;

private:
    // std::less<> lets a string_view look up a key without building a string.
    std::map<std::string, int32_t, std::less<>> _values;
};

}  // namespace Engine
