/*
 * Holds a JSON object of settings and answers typed reads from it. LoadFile and SetValues swap the
 * whole object, and both leave an object behind whatever they were given, so a read needs no check
 * for another kind of document. Each getter looks its key up through Find, checks the type and
 * range, and reports a mismatch through WrongType before giving the default.
 */
#include "sdk/RemoteConfig/RemoteConfig.h"

#include <cmath>
#include <limits>

#include "engine/log/Log.h"
#include "engine/template/AssetDatabase.h"

namespace Vorel::Sdk {

void RemoteConfig::LoadFile(const std::filesystem::path& file) {
    // Emptied before reading, so a failure below leaves no values of an earlier load behind.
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

const Engine::Json* RemoteConfig::Find(std::string_view key) const {
    auto it = _values.find(key);
    // A key set to null counts as absent, so its read takes the default without a warning.
    return it == _values.end() || it->is_null() ? nullptr : &*it;
}

// Call only after Find has returned a value for `key`: the result is dereferenced here unchecked.
void RemoteConfig::WrongType(std::string_view key, std::string_view wanted) const {
    Engine::Log::Warning("Remote configuration value \"" + std::string(key) + "\" is not " + std::string(wanted) +
                         " (" + Engine::Excerpt(*Find(key)) + "); using the default.");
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
    // Unsigned and signed numbers are compared in their own kind: an unsigned one past
    // the signed range would read back as a negative one.
    constexpr int64_t low = std::numeric_limits<int32_t>::min(), high = std::numeric_limits<int32_t>::max();
    // 2147483647 fits, while 2147483648 does not; 5.0 is refused too, being stored as a floating
    // number.
    const bool fits = value->is_number_unsigned()
                          ? value->get<uint64_t>() <= static_cast<uint64_t>(high)
                          : value->is_number_integer() && value->get<int64_t>() >= low && value->get<int64_t>() <= high;
    if (!fits) {
        WrongType(key, "a 32-bit whole number");
        return fallback;
    }
    return static_cast<int32_t>(value->get<int64_t>());
}

float RemoteConfig::GetFloat(std::string_view key, float fallback) const {
    const Engine::Json* value = Find(key);
    if (!value) return fallback;
    if (!value->is_number()) {
        WrongType(key, "a number");
        return fallback;
    }
    // Written as a negated <= so that NaN, for which each comparison is false, is refused along
    // with 1e39.
    if (!(std::abs(value->get<double>()) <= std::numeric_limits<float>::max())) {
        WrongType(key, "a number within a float's range");
        return fallback;
    }
    return static_cast<float>(value->get<double>());
}

}  // namespace Vorel::Sdk
