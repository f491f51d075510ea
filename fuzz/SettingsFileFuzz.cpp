#include <algorithm>
#include <memory>

#include "engine/log/Log.h"
#include "engine/storage/SqliteSettingsStore.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzScratch.h"

namespace Vorel::Fuzz {

int FuzzSettingsFile(const uint8_t* data, size_t size) {
    Engine::LogCapture quiet;
    // The input is the whole file as a crash, a full disk or a bad sector left it.
    const auto file = FuzzScratch::Write("settings.db", data, size);
    {
        auto store = Engine::SqliteSettingsStore::Open(file);
        if (!store) Broken("settings_file", "opening a damaged file gives no store");
        auto all = store->All();
        if (!std::is_sorted(all.begin(), all.end(), [](auto& a, auto& b) { return a.first < b.first; }))
            Broken("settings_file", "the stored settings do not come sorted by key");
        for (auto& [key, value] : all)
            if (store->Find(key) != value) Broken("settings_file", "a listed setting reads back otherwise");
        // Whatever the file was, progress saved from now on is kept.
        store->SetInt("Level", 7);
        store->SetInt("Money", 1234);
        if (store->Find("Level") != 7 || store->Find("Money") != 1234)
            Broken("settings_file", "a setting just stored reads back otherwise");
        store->Remove("Money");
        if (store->Find("Money")) Broken("settings_file", "a removed setting is still there");
    }
    // And it is still there when the game starts again, unless no file could be used at all.
    auto again = Engine::SqliteSettingsStore::Open(file);
    if (!again->InMemory() && again->Find("Level") != 7)
        Broken("settings_file", "a stored setting is lost when the file is opened again");
    return 0;
}

}  // namespace Vorel::Fuzz
