#pragma once
// Where the player's own files (settings, analytics logs) live on the desktop.

#include <filesystem>
#include <string_view>

namespace Engine {

/// $XDG_DATA_HOME/appName if that variable holds an absolute path, else
/// $HOME/.local/share/appName; without a usable HOME, appName under the current folder.
std::filesystem::path DefaultDataFolder(std::string_view appName);

}  // namespace Engine
