// The stored settings of the runner in Node: a text file in the data folder, which
// Node's file system (emscripten's NODERAWFS) reaches as the desktop would.

#include "app/Runner.h"
#include "app/SettingsStoreOpen.h"
#include "engine/storage/TextSettingsStore.h"

namespace Vorel::App {

std::filesystem::path SettingsFile(const std::filesystem::path& dataDir) { return dataDir / "settings.txt"; }

std::unique_ptr<Engine::ISettingsStore> OpenSettingsStore(const std::filesystem::path& dataDir) {
    return Engine::TextSettingsStore::Open(SettingsFile(dataDir));
}

}  // namespace Vorel::App
