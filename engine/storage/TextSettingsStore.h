#pragma once
// Settings kept in a text file (SettingsText), for the web build's runner in Node,
// which has no SQLite. Each change rewrites the whole file through a new file that
// is flushed to the disk and then renamed over the old one, so the file always
// holds either the old settings or the new ones, whenever the process dies.
// Use from one thread.

#include <filesystem>
#include <memory>

#include "engine/storage/ISettingsStore.h"
#include "engine/storage/SettingsText.h"

namespace Engine {

class TextSettingsStore final : public ISettingsStore {
public:
    /// Opens the store in file, creating its folders as needed. A damaged file is
    /// moved aside (see MoveDamagedFileAside) and an empty store used; if no file
    /// can be used at all the values are kept in memory. Every such case writes one
    /// error line to the log. Never returns null.
    static std::unique_ptr<TextSettingsStore> Open(const std::filesystem::path& file);

    std::optional<int32_t> Find(std::string_view key) const override;
    /// If the file refuses the change, logs an error and keeps all values in memory from then on.
    void SetInt(std::string_view key, int32_t value) override;
    /// If the file refuses the change, logs an error and keeps all values in memory from then on.
    bool Remove(std::string_view key) override;
    std::vector<std::pair<std::string, int32_t>> All() const override;

    /// The file the store was opened for.
    const std::filesystem::path& File() const { return _file; }
    /// True if the values live only in memory (no usable file) and are lost with the store.
    bool InMemory() const { return _inMemory; }

private:
    explicit TextSettingsStore(std::filesystem::path file) : _file(std::move(file)) {}

    bool Load();
    void Save(std::string_view key);

    std::filesystem::path _file;
    SettingsText::Values _values;
    bool _inMemory = false;
};

}  // namespace Engine
