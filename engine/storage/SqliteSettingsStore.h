#pragma once
// Settings kept in an SQLite file on the desktop. A change is committed before
// SetInt returns and survives the process being killed at any moment. Use from
// one thread.

#include <filesystem>
#include <memory>

#include "engine/storage/ISettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class SqliteSettingsStore final : public ISettingsStore {
public:
    /// Opens the store in file, creating its folders and the file as needed. A damaged
    /// file (an empty one too) is moved aside (see MoveDamagedFileAside) and an empty
    /// store used; a sound file that cannot be written (a read-only folder) is read
    /// into memory, so the run plays on from it without saving; if no file can be used
    /// at all the values are kept in memory. Every such case writes one error line to
    /// the log. Never returns null.
    static std::unique_ptr<SqliteSettingsStore> Open(const std::filesystem::path& file);

    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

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

    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
    using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

private:
    explicit SqliteSettingsStore(std::filesystem::path file);

    void Attach(DbHandle db, bool inMemory);
    void UseMemory(const std::vector<std::pair<std::string, int32_t>>& values);
    void SwitchToMemoryAfterFailure(std::string_view key, int resultCode);
    void LogReadFailure(int resultCode) const;

    std::filesystem::path _file;
    bool _inMemory = false;
    DbHandle _db;
    StatementHandle _find;
    StatementHandle _set;
    StatementHandle _remove;
    StatementHandle _all;
};

}  // namespace Engine
