#include "engine/storage/DataFolder.h"

#include <cstdlib>
#include <optional>

namespace Engine {
namespace {

// The XDG rules ignore a relative path in these variables: it would move with
// whatever folder the game happened to be started from.
std::optional<std::filesystem::path> AbsoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

}  // namespace

std::filesystem::path DefaultDataFolder(std::string_view appName) {
    if (auto dataHome = AbsoluteFromEnv("XDG_DATA_HOME")) return *dataHome / appName;
    if (auto home = AbsoluteFromEnv("HOME")) return *home / ".local" / "share" / appName;
    return std::filesystem::current_path() / appName;
}

}  // namespace Engine
