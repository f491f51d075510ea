/*
 * Keeps a data folder's settings in an SQLite file named settings.db, opened at the path that
 * SettingsFile gives.
 */
#include "app/Runner.h"
#include "app/SettingsStoreOpen.h"
#include "engine/storage/SqliteSettingsStore.h"

namespace Vorel::App {

std::filesystem::path SettingsFile(const std::filesystem::path& dataDir) { return dataDir / "settings.db"; }

std::unique_ptr<Engine::ISettingsStore> OpenSettingsStore(const std::filesystem::path& dataDir) {
    return Engine::SqliteSettingsStore::Open(SettingsFile(dataDir));
}

}  // namespace Vorel::App
