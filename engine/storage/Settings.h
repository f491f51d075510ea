#pragma once
// The stored settings of the current world, for gameplay code: the runner gives
// the world its store (an SQLite file on the desktop); tests and tools that give
// none get one in memory.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/frame/World.h"
#include "engine/storage/ISettingsStore.h"

namespace Engine {

class SettingsSystem final : public ISystem {
public:
    explicit SettingsSystem(World& world);
    /// Replaces the store; the world owns it from now on.
    void SetStore(std::unique_ptr<ISettingsStore> store) { _store = std::move(store); }
    ISettingsStore& Store() { return *_store; }

private:
    std::unique_ptr<ISettingsStore> _store;
};

struct Settings {
    static int32_t GetInt(std::string_view key, int32_t fallback = 0) {
        return World::Current().Get<SettingsSystem>().Store().GetInt(key, fallback);
    }
    static void SetInt(std::string_view key, int32_t value) {
        World::Current().Get<SettingsSystem>().Store().SetInt(key, value);
    }
    static bool HasKey(std::string_view key) {
        return World::Current().Get<SettingsSystem>().Store().Find(key).has_value();
    }
};

}  // namespace Engine
