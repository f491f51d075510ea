#pragma once
// Stand-in for the publisher's remote configuration: a JSON object of keys and
// values read from a file at start (none: every read takes its default). A value
// of the wrong type for the read reads as absent, with a warning.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Serialization.h"
#include "engine/frame/World.h"

namespace Vorel::Sdk {

class RemoteConfig final : public Engine::ISystem {
public:
    explicit RemoteConfig(Engine::World&) {}

    /// The shared instance of the current world.
    static RemoteConfig& Instance() { return Engine::World::Current().Get<RemoteConfig>(); }

    /// Replaces the values with the JSON object in `file`. A file that cannot be read
    /// or is not a JSON object logs an error naming it and leaves no values.
    void LoadFile(const std::filesystem::path& file);
    /// Replaces the values (for tests and tools); `values` must be a JSON object.
    void SetValues(Engine::Json values);

    /// The text under `key`, or none.
    std::optional<std::string> GetString(std::string_view key) const;
    /// The whole number under `key` (32-bit), or `fallback`.
    int32_t GetInt(std::string_view key, int32_t fallback) const;
    /// The number under `key`, or `fallback`.
    float GetFloat(std::string_view key, float fallback) const;

private:
    const Engine::Json* Find(std::string_view key) const;
    void WrongType(std::string_view key, std::string_view wanted) const;

    Engine::Json _values = Engine::Json::object();
};

}  // namespace Vorel::Sdk
