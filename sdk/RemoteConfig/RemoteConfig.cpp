/*
 * Holds one JSON object of settings and gives typed reads over it. LoadFile and SetValues replace
 * the whole object; the getters look a key up through Find and check its type before converting. A
 * missing key falls back silently, while a wrong type goes through WrongType, which logs a warning
 * first.
 */
#include "sdk/RemoteConfig/RemoteConfig.h"

#include <limits>

#include "engine/log/Log.h"
#include "engine/template/AssetDatabase.h"

namespace Vorel::Sdk {

void RemoteConfig::LoadFile(const std::filesystem::path& file) {
    // Cleared before the read, so that a failure below leaves an empty object and not the previous
    // values.
    _values = Engine::Json::object();
    try {
        Engine::Json doc = Engine::ParseJson(Engine::ReadTextFile(file), file.string());
        if (!doc.is_object()) {
            Engine::Log::Error("Remote configuration " + file.string() + " is not a JSON object; using defaults.");
            return;
        }
        _values = std::move(doc);
    } catch (const Engine::TemplateError& e) {
        Engine::Log::Error(std::string("Remote configuration unusable, using defaults: ") + e.what());
    }
}

void RemoteConfig::SetValues(Engine::Json values) {
    _values = values.is_object() ? std::move(values) : Engine::Json::object();
}

// A JSON null counts as absent, so it gives the default without a warning. The pointer leads into
// the stored object and must not be kept once the values are replaced.
const Engine::Json* RemoteConfig::Find(std::string_view key) const {
    auto it = _values.find(key);
    return it == _values.end() || it->is_null() ? nullptr : &*it;
}

// Call it only with a key for which Find returns a value, since that value is printed.
void RemoteConfig::WrongType(std::string_view key, std::string_view wanted) const {
    Engine::Log::Warning("Remote configuration value \"" + std::string(key) + "\" is not " + std::string(wanted) +
                         " (" + Find(key)->dump() + "); using the default.");
}

std::optional<std::string> RemoteConfig::GetString(std::string_view key) const {
    const Engine::Json* value = Find(key);
    if (!value) return std::nullopt;
    if (!value->is_string()) {
        WrongType(key, "a text");
        return std::nullopt;
    }
    return value->get<std::string>();
}

int32_t RemoteConfig::GetInt(std::string_view key, int32_t fallback) const {
    const Engine::Json* value = Find(key);
    if (!value) return fallback;
    // A number written as 5.0 is stored as a float, so it is refused here although its value is
    // whole.
    if (!value->is_number_integer() || value->get<long long>() < std::numeric_limits<int32_t>::min() ||
        value->get<long long>() > std::numeric_limits<int32_t>::max()) {
        WrongType(key, "a 32-bit whole number");
        return fallback;
    }
    return value->get<int32_t>();
}

float RemoteConfig::GetFloat(std::string_view key, float fallback) const {
    const Engine::Json* value = Find(key);
    if (!value) return fallback;
    if (!value->is_number()) {
        WrongType(key, "a number");
        return fallback;
    }
    return value->get<float>();
}

}  // namespace Vorel::Sdk
