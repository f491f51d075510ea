#include "engine/storage/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "engine/log/Log.h"
#include "engine/storage/DamagedFile.h"

namespace Engine {
namespace {

using DbHandle = SqliteSettingsStore::DbHandle;
using StatementHandle = SqliteSettingsStore::StatementHandle;

// Long enough to ride out a database tool reading the file, short enough that
// the game never looks frozen.
constexpr int c_busyTimeoutMs = 1000;

constexpr std::string_view c_memoryNote =
    "keeping settings in memory for this run, so changes will be lost when the game closes.";

constexpr const char* c_createTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* c_findSql = "SELECT value FROM settings WHERE key = ?1";
constexpr const char* c_setSql =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* c_removeSql = "DELETE FROM settings WHERE key = ?1";
constexpr const char* c_allSql = "SELECT key, value FROM settings ORDER BY key";
constexpr const char* c_badRowsSql =
    "SELECT count(*) FROM settings WHERE typeof(key) <> 'text' OR typeof(value) <> 'integer'"
    " OR value NOT BETWEEN -2147483648 AND 2147483647";

enum class OpenOutcome { Ready, Damaged, Failed };

struct Verdict {
    OpenOutcome Outcome = OpenOutcome::Ready;
    std::string Reason;
};

struct OpenResult {
    DbHandle Db;
    Verdict Result;
};

std::string ErrorText(sqlite3* db, int resultCode) {
    return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode);
}

// Only what the file itself says about its contents counts as damage; a lock, a
// full disk or a missing permission leaves a file that may be fine next time.
Verdict FromCode(sqlite3* db, int resultCode) {
    int primary = resultCode & 0xff;
    bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
                   primary == SQLITE_ERROR;
    return {damaged ? OpenOutcome::Damaged : OpenOutcome::Failed, ErrorText(db, resultCode)};
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// Runs sql, handing each row to onRow; SQLITE_OK once every row is read.
template <class OnRow>
int ForEachRow(sqlite3* db, const char* sql, OnRow&& onRow) {
    sqlite3_stmt* raw = nullptr;
    int resultCode = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StatementHandle statement(raw);
    if (resultCode != SQLITE_OK) return resultCode;
    while ((resultCode = sqlite3_step(raw)) == SQLITE_ROW) onRow(raw);
    return resultCode == SQLITE_DONE ? SQLITE_OK : resultCode;
}

int Execute(sqlite3* db, const char* sql) {
    return ForEachRow(db, sql, [](sqlite3_stmt*) {});
}

std::string FirstProblem(std::string report) {
    constexpr std::string_view header = "*** in database main ***\n";
    if (report.starts_with(header)) report.erase(0, header.size());
    for (char& c : report)
        if (c == '\n') c = ' ';
    return report;
}

Verdict QuickCheck(sqlite3* db) {
    std::vector<std::string> report;
    int resultCode = ForEachRow(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) { report.push_back(ColumnText(s, 0)); });
    if (resultCode != SQLITE_OK) return FromCode(db, resultCode);
    if (report.size() == 1 && report[0] == "ok") return {};
    return {OpenOutcome::Damaged, "integrity check failed: " + FirstProblem(report.empty() ? "" : report[0])};
}

bool IsColumn(sqlite3_stmt* info, std::string_view name, std::string_view type, int primaryKey) {
    return sqlite3_stricmp(ColumnText(info, 1).c_str(), std::string(name).c_str()) == 0 &&
           sqlite3_stricmp(ColumnText(info, 2).c_str(), std::string(type).c_str()) == 0 &&
           sqlite3_column_int(info, 5) == primaryKey;
}

// A file without the table is a new store; one with a table of another shape was
// written by something else, and writing into it could lose what it holds.
Verdict CheckShape(sqlite3* db) {
    int columns = 0;
    bool right = true;
    int resultCode = ForEachRow(db, "PRAGMA table_info(settings)", [&](sqlite3_stmt* info) {
        ++columns;
        if (columns == 1) right = right && IsColumn(info, "key", "TEXT", 1);
        if (columns == 2) right = right && IsColumn(info, "value", "INTEGER", 0);
    });
    if (resultCode != SQLITE_OK) return FromCode(db, resultCode);
    if (columns == 0) return {};
    if (!right || columns != 2) return {OpenOutcome::Damaged, "the settings table has the wrong columns"};
    int64_t badRows = 0;
    resultCode = ForEachRow(db, c_badRowsSql, [&](sqlite3_stmt* s) { badRows = sqlite3_column_int64(s, 0); });
    if (resultCode != SQLITE_OK) return FromCode(db, resultCode);
    if (badRows > 0) return {OpenOutcome::Damaged, "a stored setting is not a text key with a 32-bit integer"};
    return {};
}

// WAL: a commit is whole in the log before SetInt returns, and a killed process
// leaves a log that the next open replays. NORMAL skips the flush to the disk
// itself on each commit; that only matters if the whole device loses power, and
// even then the file stays sound and only the latest changes may be missing.
Verdict Configure(sqlite3* db) {
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", c_createTable}) {
        int resultCode = Execute(db, sql);
        if (resultCode != SQLITE_OK) return FromCode(db, resultCode);
    }
    return {};
}

// SQLite takes up a -wal file beside any file it opens, and clears it when it
// closes, whatever the file holds. A file that is not a database at all is
// therefore caught before SQLite sees it, so that its companions move aside as
// they were.
bool IsForeignFile(const std::filesystem::path& file) {
    constexpr std::string_view magic{"SQLite format 3\0", 16};
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return false;
    auto size = std::filesystem::file_size(file, error);
    if (error || size == 0) return false;  // empty: see IsEmptyFile
    std::ifstream in(file, std::ios::binary);
    std::string head(magic.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    auto got = static_cast<size_t>(in.gcount());
    if (got < std::min<size_t>(head.size(), size)) return false;  // unreadable: SQLite says why
    return head.substr(0, got) != magic;
}

// SQLite takes an empty file for a new database; but the game writes its table in
// the same open that creates the file, so an empty one was cut short or emptied by
// something else, and is reported like any other damage.
bool IsEmptyFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return false;
    const auto size = std::filesystem::file_size(file, error);
    return !error && size == 0;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix) {
    std::filesystem::path result = file;
    result += suffix;
    return result;
}

// A new store is made whole under a passing name and only then moved to its own:
// SQLite creates an empty file on its first open and writes the table after, and a
// kill between the two must not leave an empty file that the next start would
// rightly call damaged. A passing file left by such a kill held nothing yet.
void CreateInPlace(const std::filesystem::path& file) {
    std::error_code error;
    // Only a name that is free: a file, a link or a place that cannot be looked at is left to the open.
    if (std::filesystem::symlink_status(file, error).type() != std::filesystem::file_type::not_found) return;
    const std::filesystem::path passing = WithSuffix(file, ".new");
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(WithSuffix(passing, suffix), error);
    sqlite3* raw = nullptr;
    int resultCode = sqlite3_open_v2(passing.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbHandle db(raw);
    if (resultCode != SQLITE_OK || Configure(raw).Outcome != OpenOutcome::Ready) {
        db.reset();
        std::filesystem::remove(passing, error);
        return;  // the open of the file itself says why
    }
    db.reset();  // closed, so that its log is folded in and gone before the move
    std::filesystem::rename(passing, file, error);
}

OpenResult TryOpenFile(const std::filesystem::path& file) {
    CreateInPlace(file);
    if (IsEmptyFile(file)) return {nullptr, {OpenOutcome::Damaged, "the file is empty"}};
    if (IsForeignFile(file)) return {nullptr, {OpenOutcome::Damaged, sqlite3_errstr(SQLITE_NOTADB)}};
    sqlite3* raw = nullptr;
    int resultCode = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    OpenResult result{DbHandle(raw), {}};
    // Opening reads nothing yet, so a failure here is about the place, not the contents.
    if (resultCode != SQLITE_OK) return {nullptr, {OpenOutcome::Failed, ErrorText(raw, resultCode)}};
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, c_busyTimeoutMs);
    for (auto step : {QuickCheck, CheckShape, Configure}) {
        result.Result = step(raw);
        if (result.Result.Outcome != OpenOutcome::Ready) break;
    }
    return result;
}

// A file name as an SQLite URI, every byte outside the plain ones escaped.
std::string FileUri(const std::filesystem::path& file) {
    static constexpr char c_hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += c_hex[c >> 4];
            uri += c_hex[c & 15];
        }
    }
    return uri;
}

// The values of a sound store that cannot be opened for writing (a read-only folder
// or file). Read-only first, which still takes in a log left by a crash; then as an
// unchanging file, which SQLite can read without the companions it could not create.
std::optional<std::vector<std::pair<std::string, int32_t>>> ReadStoredValues(const std::filesystem::path& file) {
    for (const char* how : {"?mode=ro", "?immutable=1"}) {
        sqlite3* raw = nullptr;
        const std::string uri = FileUri(file) + how;
        int resultCode = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        DbHandle db(raw);
        if (resultCode != SQLITE_OK) continue;
        sqlite3_busy_timeout(raw, c_busyTimeoutMs);
        if (QuickCheck(raw).Outcome != OpenOutcome::Ready || CheckShape(raw).Outcome != OpenOutcome::Ready) continue;
        std::vector<std::pair<std::string, int32_t>> values;
        resultCode = ForEachRow(raw, c_allSql, [&](sqlite3_stmt* s) {
            values.emplace_back(ColumnText(s, 0), static_cast<int32_t>(sqlite3_column_int(s, 1)));
        });
        if (resultCode == SQLITE_OK) return values;
    }
    return std::nullopt;
}

int Prepare(sqlite3* db, const char* sql, StatementHandle& statement) {
    sqlite3_stmt* raw = nullptr;
    int resultCode = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement.reset(raw);
    return resultCode;
}

void BindKey(sqlite3_stmt* statement, std::string_view key) {
    // An empty view may carry no pointer, which SQLite would store as NULL.
    sqlite3_bind_text(statement, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// Leaves a kept statement ready for its next use, whichever way a call ends.
struct ResetOnExit {
    sqlite3_stmt* Statement;
    ~ResetOnExit() {
        sqlite3_reset(Statement);
        sqlite3_clear_bindings(Statement);
    }
};

}  // namespace

void SqliteSettingsStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void SqliteSettingsStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path file) : _file(std::move(file)) {}

SqliteSettingsStore::~SqliteSettingsStore() = default;

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const std::filesystem::path& file) {
    std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(file));
    std::error_code error;
    if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        Log::Error("Could not create the settings folder " + file.parent_path().string() + " (" + error.message() +
                   "); " + std::string(c_memoryNote));
        store->UseMemory({});
        return store;
    }
    OpenResult opened = TryOpenFile(file);
    if (opened.Result.Outcome == OpenOutcome::Damaged) {
        opened.Db.reset();  // the file must be closed before it can move
        std::filesystem::path moved = MoveDamagedFileAside(file, error);
        if (error) {
            Log::Error("Settings file " + file.string() + " is damaged (" + opened.Result.Reason +
                       ") and could not be moved aside (" + error.message() + "); " + std::string(c_memoryNote));
            store->UseMemory({});
            return store;
        }
        Log::Error("Settings file " + file.string() + " is damaged (" + opened.Result.Reason + "); moved it to " +
                   moved.string() + " and started from defaults.");
        opened = TryOpenFile(file);
    }
    if (opened.Result.Outcome == OpenOutcome::Ready) {
        store->Attach(std::move(opened.Db), false);
        return store;
    }
    std::error_code exists;
    if (std::filesystem::is_regular_file(file, exists)) {
        if (auto values = ReadStoredValues(file)) {
            // The player keeps their level and money for this run; only saving is lost.
            Log::Error("Settings file " + file.string() + " cannot be written (" + opened.Result.Reason +
                       "); playing on from the progress it holds, but what this run changes cannot be saved.");
            store->UseMemory(*values);
            return store;
        }
    }
    Log::Error("Could not open settings file " + file.string() + " (" + opened.Result.Reason + "); " +
               std::string(c_memoryNote));
    store->UseMemory({});
    return store;
}

void SqliteSettingsStore::Attach(DbHandle db, bool inMemory) {
    _find.reset();
    _set.reset();
    _remove.reset();
    _all.reset();
    _db = std::move(db);
    _inMemory = inMemory;
    for (auto [sql, statement] : {std::pair{c_findSql, &_find}, {c_setSql, &_set}, {c_removeSql, &_remove},
                                  {c_allSql, &_all}}) {
        // The text is ours and the table was checked, so only memory can run out here.
        if (Prepare(_db.get(), sql, *statement) != SQLITE_OK) throw std::bad_alloc();
    }
}

void SqliteSettingsStore::UseMemory(const std::vector<std::pair<std::string, int32_t>>& values) {
    sqlite3* raw = nullptr;
    int resultCode = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbHandle db(raw);
    if (resultCode != SQLITE_OK || Execute(raw, c_createTable) != SQLITE_OK) throw std::bad_alloc();
    Attach(std::move(db), true);
    for (const auto& [key, value] : values) SetInt(key, value);
}

void SqliteSettingsStore::SwitchToMemoryAfterFailure(std::string_view key, int resultCode) {
    // Nothing can be stored any more, not even in memory: there is no memory left.
    if (_inMemory) throw std::bad_alloc();
    std::string reason = ErrorText(_db.get(), resultCode);
    Log::Error("Could not save setting \"" + std::string(key) + "\" to " + _file.string() + " (" + reason + "); " +
               std::string(c_memoryNote));
    // Carry over what the file holds, so the rest of this run reads what it wrote.
    UseMemory(All());
}

void SqliteSettingsStore::LogReadFailure(int resultCode) const {
    Log::Error("Could not read settings from " + _file.string() + " (" + ErrorText(_db.get(), resultCode) + ").");
}

std::optional<int32_t> SqliteSettingsStore::Find(std::string_view key) const {
    ResetOnExit reset{_find.get()};
    BindKey(_find.get(), key);
    int resultCode = sqlite3_step(_find.get());
    if (resultCode == SQLITE_ROW) return static_cast<int32_t>(sqlite3_column_int(_find.get(), 0));
    if (resultCode != SQLITE_DONE) LogReadFailure(resultCode);
    return std::nullopt;
}

void SqliteSettingsStore::SetInt(std::string_view key, int32_t value) {
    auto attempt = [&] {
        ResetOnExit reset{_set.get()};
        BindKey(_set.get(), key);
        sqlite3_bind_int(_set.get(), 2, value);
        return sqlite3_step(_set.get());
    };
    int resultCode = attempt();
    if (resultCode == SQLITE_DONE) return;
    SwitchToMemoryAfterFailure(key, resultCode);
    attempt();
}

bool SqliteSettingsStore::Remove(std::string_view key) {
    auto attempt = [&] {
        ResetOnExit reset{_remove.get()};
        BindKey(_remove.get(), key);
        return sqlite3_step(_remove.get());
    };
    int resultCode = attempt();
    if (resultCode != SQLITE_DONE) {
        SwitchToMemoryAfterFailure(key, resultCode);
        resultCode = attempt();
    }
    return resultCode == SQLITE_DONE && sqlite3_changes(_db.get()) > 0;
}

std::vector<std::pair<std::string, int32_t>> SqliteSettingsStore::All() const {
    ResetOnExit reset{_all.get()};
    std::vector<std::pair<std::string, int32_t>> values;
    int resultCode;
    while ((resultCode = sqlite3_step(_all.get())) == SQLITE_ROW)
        values.emplace_back(ColumnText(_all.get(), 0), static_cast<int32_t>(sqlite3_column_int(_all.get(), 1)));
    if (resultCode != SQLITE_DONE) LogReadFailure(resultCode);
    return values;
}

}  // namespace Engine
