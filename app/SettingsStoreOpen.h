#pragma once
// Where the runner keeps the stored settings of a data folder. Each build brings
// its own store: SQLite on the desktop (SettingsStoreSqlite.cpp), a text file
// for the web build's runner in Node (web/).

#include <filesystem>
#include <memory>

#include "engine/storage/ISettingsStore.h"

namespace Vorel::App {

/// Opens the settings of `dataDir` as the build keeps them; never null (a store
/// that cannot use its file keeps the values in memory and logs why).
std::unique_ptr<Engine::ISettingsStore> OpenSettingsStore(const std::filesystem::path& dataDir);

}  // namespace Vorel::App
