/*
 * Checks the settings stores and the choice of data folder against real files in a temporary
 * folder. One set of tests runs the same calls on the memory, SQLite and text stores. The SQLite
 * store is then given damaged files, paths it cannot use, a read-only folder and a locked
 * database, and the tests compare its exact log text, its contents and the bytes left on disk. In
 * those failure tests the trouble is set up first and a LogCapture is started before the call that
 * should report it. Helpers build the bad files, and the last part changes environment variables
 * for one scope at a time.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/log/Log.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/MemorySettingsStore.h"
#include "engine/storage/SqliteSettingsStore.h"
#include "engine/storage/TextSettingsStore.h"
#include "tests/engine/FileBytes.h"

namespace fs = std::filesystem;
using Engine::LogCapture;
using EngineTest::ReadBytes;
using EngineTest::WriteBytes;
using Engine::LogLevel;
using Engine::LogLine;

namespace {

// Shared tail of the expected log lines for a store that falls back to memory. The tests compare
// whole lines, so a new wording in the store must be repeated here.
const std::string c_memoryNote =
    "keeping settings in memory for this run, so changes will be lost when the game closes.";

// A folder of its own for each test, so parallel runs never share a file.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Valid here because SetUp runs while a test is current; outside a running test GoogleTest
        // returns null.
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterized tests have slashes in both names, for example "Files/SqliteDamageTest" and
        // a test name ending in "/Garbage". Left in, they would turn one folder name into a nested
        // path.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id separates test programs running at the same time, and the test name
        // separates tests within one program.
        _folder = fs::temp_directory_path() / ("vorel_storage_" + std::to_string(::getpid()) + "_" + name);
        // A run that died before TearDown may have left a folder behind, and process ids come
        // round again, so the test clears the place before using it.
        fs::remove_all(_folder);
        fs::create_directories(_folder);
    }
    // Deleting the contents needs write permission on the folder, so a test that takes it away
    // must give it back before it ends.
    void TearDown() override { fs::remove_all(_folder); }

    const fs::path& Folder() const { return _folder; }
    fs::path SettingsFile() const { return _folder / "settings.db"; }

private:
    fs::path _folder;
};

// Patches bytes in the middle of an existing file and leaves its length alone as long as the patch
// lies inside it.
void OverwriteBytes(const fs::path& file, std::streamoff offset, const std::string& bytes) {
    // Opening for both input and output keeps the old contents; output alone would cut the file to
    // zero length. This mode does not create a missing file.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(offset);
    out << bytes;
}

// Leaves a sound database holding Key0 = 0, Key1 = 1 and so on. The store goes out of scope on
// return, before the caller starts to cut or patch the file.
void WriteRealStore(const fs::path& file, int keys) {
    auto store = Engine::SqliteSettingsStore::Open(file);
    for (int i = 0; i < keys; ++i) store->SetInt("Key" + std::to_string(i), i);
}

// Repeatable noise: the same seed and size give the same bytes on each run, so the error SQLite
// reports does not change from run to run.
std::string Garbage(unsigned seed, size_t size) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        // Unsigned arithmetic wraps by definition, which keeps this portable. Seed 7 becomes
        // 3429651764, whose upper half is 52332, and the low 8 bits of that give 108, the first
        // byte. A SQLite file starts with 'S', which is 83.
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// Runs SQL straight through SQLite, bypassing the store, to build files the store itself would not
// write. A failed ASSERT leaves this helper but not the test that called it.
void RunSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int resultCode = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The message belongs to SQLite and is null on success, so it is copied before it is freed.
    // The result is asserted after the close, so a failing statement does not leave the file open.
    std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(resultCode, SQLITE_OK) << text;
}

// Names a parameterized test after its case instead of its index. GoogleTest accepts letters,
// digits and underscores here, and the names within one suite must differ.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.Name;
}

// The whole expected log as a single error line. Comparing it with Lines() also fails on an extra
// line or another level.
std::vector<LogLine> Errors(const std::string& text) { return {{LogLevel::Error, text}}; }

// ---- The contract every store keeps ------------------------------------------

struct StoreKind {
    std::string Name;
    // Gets the test's own folder; a kind that keeps no file ignores it.
    std::function<std::unique_ptr<Engine::ISettingsStore>(const fs::path& folder)> Make;
};

class SettingsContractTest : public StorageTest, public ::testing::WithParamInterface<StoreKind> {
protected:
    std::unique_ptr<Engine::ISettingsStore> Make() { return GetParam().Make(Folder()); }
};

TEST_P(SettingsContractTest, SetOverwriteAndRemove) {
    auto store = Make();
    // A key that was never set is nullopt from Find, while GetInt answers with the fallback it is
    // given.
    EXPECT_EQ(store->Find("Level"), std::nullopt);
    EXPECT_EQ(store->GetInt("Level", 1), 1);

    store->SetInt("Level", 3);
    EXPECT_EQ(store->Find("Level"), 3);
    store->SetInt("Level", 7);
    EXPECT_EQ(store->GetInt("Level", 1), 7);

    // Both ends of the range must come back unchanged, so no 32-bit value can serve as a mark for
    // "not set".
    store->SetInt("Money", INT32_MIN);
    store->SetInt("Best", INT32_MAX);
    EXPECT_EQ(store->Find("Money"), INT32_MIN);
    EXPECT_EQ(store->Find("Best"), INT32_MAX);

    EXPECT_TRUE(store->Remove("Level"));
    EXPECT_EQ(store->Find("Level"), std::nullopt);
    // The second removal reports false because the key is already gone, and the other keys stay as
    // they were.
    EXPECT_FALSE(store->Remove("Level"));
    EXPECT_EQ(store->Find("Money"), INT32_MIN);
}

// Keys reach the database only as bound text, so quotes, SQL and NUL bytes are
// just more keys; All sorts them in byte order like std::string does.
TEST_P(SettingsContractTest, AllSortsEveryKindOfKeyByBytes) {
    // The explicit length of 10 keeps the NUL and the text after it; without it the key would end
    // at "nul". The key with bytes above 0x7f must sort last, which holds only if bytes are
    // compared as unsigned.
    const std::vector<std::string> keys = {"b",
                                           "B",
                                           "a",
                                           "ab",
                                           "",
                                           "it's",
                                           "'); DROP TABLE settings; --",
                                           std::string("nul\0inside", 10),
                                           "\xc3\xa9t\xc3\xa9",
                                           "Level"};
    auto store = Make();
    std::map<std::string, int32_t> expected;
    // Values run from -5 in steps of 11, so the ten keys get -5 to 94 with no repeats and a
    // mixed-up pair shows.
    int32_t value = -5;
    for (const auto& key : keys) {
        store->SetInt(key, value);
        expected[key] = value;
        value += 11;
    }
    // Overwrites the first key inserted, which held -5. All must show it once, with the new value
    // and still in sorted place.
    store->SetInt("b", 999);
    expected["b"] = 999;

    EXPECT_EQ(store->All(), (std::vector<std::pair<std::string, int32_t>>(expected.begin(), expected.end())));
    for (const auto& [key, stored] : expected) EXPECT_EQ(store->Find(key), stored) << key;
}

INSTANTIATE_TEST_SUITE_P(
    Stores, SettingsContractTest,
    ::testing::Values(
        StoreKind{"Memory", [](const fs::path&) { return std::make_unique<Engine::MemorySettingsStore>(); }},
        StoreKind{"Sqlite", [](const fs::path& folder) { return Engine::SqliteSettingsStore::Open(folder / "s.db"); }},
        StoreKind{"Text", [](const fs::path& folder) { return Engine::TextSettingsStore::Open(folder / "s.txt"); }}),
    CaseName<StoreKind>);

// ---- The file on the desktop -------------------------------------------------

using SqliteSettingsTest = StorageTest;

// The first store is closed at the end of its block, so the second one has to get its values from
// the file. The empty log shows that creating missing folders is not reported as a problem.
TEST_F(SqliteSettingsTest, ReopenKeepsValuesAndRemovalsAndCreatesFolders) {
    fs::path file = Folder() / "deep" / "er" / "settings.db";
    LogCapture log;
    {
        auto store = Engine::SqliteSettingsStore::Open(file);
        EXPECT_FALSE(store->InMemory());
        store->SetInt("Level", 4);
        store->SetInt("Money", 250);
        store->SetInt("Skin", 2);
        store->SetInt("Money", 300);
        EXPECT_TRUE(store->Remove("Skin"));
    }
    auto store = Engine::SqliteSettingsStore::Open(file);
    EXPECT_FALSE(store->InMemory());
    EXPECT_EQ(store->All(), (std::vector<std::pair<std::string, int32_t>>{{"Level", 4}, {"Money", 300}}));
    EXPECT_TRUE(log.Lines().empty());
}

// Damage puts a bad file at the given path, and Reason is the text the log must show in brackets
// for it.
struct DamageCase {
    std::string Name;
    std::function<void(const fs::path& file)> Damage;
    std::string Reason;
};

class SqliteDamageTest : public StorageTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SqliteDamageTest, MovesTheFileAsideAndStartsFromDefaults) {
    fs::path file = SettingsFile();
    GetParam().Damage(file);
    // Read before the open, because the open moves this file away and puts a fresh one in its
    // place.
    const std::string damagedBytes = ReadBytes(file);
    fs::path moved = Folder() / "settings.db.damaged";

    LogCapture log;
    {
        auto store = Engine::SqliteSettingsStore::Open(file);
        EXPECT_EQ(log.Lines(), Errors("Settings file " + file.string() + " is damaged (" + GetParam().Reason +
                                      "); moved it to " + moved.string() + " and started from defaults."));
        EXPECT_FALSE(store->InMemory());
        EXPECT_TRUE(store->All().empty());
        store->SetInt("Level", 2);
    }
    // Compared with == inside EXPECT_TRUE so a failure does not print thousands of binary bytes.
    EXPECT_TRUE(ReadBytes(moved) == damagedBytes) << "the moved file is not the damaged one";

    // The fresh file is a sound store from then on.
    log.Clear();
    auto store = Engine::SqliteSettingsStore::Open(file);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(store->Find("Level"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqliteDamageTest,
    ::testing::Values(
        DamageCase{"Garbage", [](const fs::path& file) { WriteBytes(file, Garbage(7, 6000)); },
                   "file is not a database"},
        // The game never leaves an empty file: its first open writes the table at once.
        DamageCase{"Empty", [](const fs::path& file) { WriteBytes(file, ""); }, "the file is empty"},
        DamageCase{"HeaderThenGarbage",
                   [](const fs::path& file) {
                       // The 16 bytes are the correct SQLite signature including its closing NUL,
                       // so the rest of the header has to give the file away.
                       WriteBytes(file, std::string("SQLite format 3\0", 16) + Garbage(9, 6000));
                   },
                   "file is not a database"},
        DamageCase{"TruncatedDatabase",
                   [](const fs::path& file) {
                       WriteRealStore(file, 300);
                       // The header still describes the full database, while the second half of
                       // its bytes is gone.
                       fs::resize_file(file, fs::file_size(file) / 2);
                   },
                   "database disk image is malformed"},
        // Every row still reads; only the integrity check sees that the header lies.
        DamageCase{"FreeListMiscounted",
                   [](const fs::path& file) {
                       WriteRealStore(file, 10);
                       // Offset 36 of the SQLite header holds the number of free pages as a
                       // big-endian 32-bit value. It is set to 2 while the free list is empty,
                       // hence "size is 0 but should be 2".
                       OverwriteBytes(file, 36, std::string("\0\0\0\2", 4));
                   },
                   "integrity check failed: Main freelist: size is 0 but should be 2"},
        DamageCase{"WrongTable",
                   [](const fs::path& file) {
                       // A sound database with the expected table name but other columns, so
                       // SQLite itself has nothing to complain about.
                       RunSql(file,
                              "CREATE TABLE settings (name TEXT, amount REAL); INSERT INTO settings VALUES('x', 1.5)");
                   },
                   "the settings table has the wrong columns"},
        DamageCase{"ValueBeyond32Bits",
                   [](const fs::path& file) {
                       // SQLite integers hold 64 bits, so this row is valid to SQLite. Cut to 32
                       // bits, 5000000000 would turn into 705032704, a believable but wrong
                       // amount, so the store must refuse it.
                       RunSql(file,
                              "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT "
                              "ROWID; INSERT INTO settings VALUES('Money', 5000000000)");
                   },
                   "a stored setting is not a text key with a 32-bit integer"}),
    CaseName<DamageCase>);

// An earlier rescue is never overwritten, nor is a name something else already uses,
// and the log beside a damaged file moves with it.
TEST_F(SqliteSettingsTest, EachDamagedFileGetsAFreeNameWithItsCompanions) {
    fs::path file = SettingsFile();
    // Takes the companion name of "-3" while "settings.db.damaged-3" itself stays free. The third
    // round must still skip to "-4", or its own log would land on this file.
    WriteBytes(Folder() / "settings.db.damaged-3-wal", "someone else's");
    std::map<std::string, std::string> expected = {{"settings.db.damaged-3-wal", "someone else's"}};
    LogCapture log;
    for (unsigned round = 1; round <= 3; ++round) {
        const char* names[] = {"settings.db.damaged", "settings.db.damaged-2", "settings.db.damaged-4"};
        std::string name = names[round - 1];
        WriteBytes(file, Garbage(round, 5000));
        // Uses other seeds than the main file, so the two files cannot be swapped unnoticed.
        WriteBytes(fs::path(file.string() + "-wal"), Garbage(100 + round, 700));
        expected[name] = ReadBytes(file);
        expected[name + "-wal"] = ReadBytes(fs::path(file.string() + "-wal"));

        // This store closes at the end of the round, before the next round writes garbage over the
        // fresh file it made.
        auto store = Engine::SqliteSettingsStore::Open(file);
        EXPECT_TRUE(store->All().empty());
        EXPECT_EQ(log.Texts(LogLevel::Error).back(),
                  "Settings file " + file.string() + " is damaged (file is not a database); moved it to " +
                      (Folder() / name).string() + " and started from defaults.");
    }
    EXPECT_EQ(log.Lines().size(), 3u);
    // Checked after the last round, so a later rescue that touched an earlier one is caught too.
    for (const auto& [name, bytes] : expected) EXPECT_TRUE(ReadBytes(Folder() / name) == bytes) << name << " changed";
}

struct UnusablePlace {
    std::string Name;
    std::function<fs::path(const fs::path& folder)> Prepare;  ///< returns the settings file to open
    // Built from the path at run time, because the folder name contains the process id.
    std::function<std::string(const fs::path& file)> Line;
};

class SqliteUnusablePlaceTest : public StorageTest, public ::testing::WithParamInterface<UnusablePlace> {};

// Nothing can be written there, so the game runs on memory, and whatever stands in
// the way is left as it was.
TEST_P(SqliteUnusablePlaceTest, FallsBackToMemory) {
    fs::path file = GetParam().Prepare(Folder());
    LogCapture log;
    auto store = Engine::SqliteSettingsStore::Open(file);
    EXPECT_EQ(log.Lines(), Errors(GetParam().Line(file)));
    EXPECT_TRUE(store->InMemory());
    store->SetInt("Money", 40);
    store->SetInt("Level", 2);
    EXPECT_TRUE(store->Remove("Level"));
    EXPECT_EQ(store->All(), (std::vector<std::pair<std::string, int32_t>>{{"Money", 40}}));
    // Still one line after three more changes: the fallback is reported once, not again for each
    // write.
    EXPECT_EQ(log.Lines().size(), 1u);
    // A path that cannot be used is not damage, so nothing may be moved aside.
    EXPECT_FALSE(fs::exists(Folder() / "settings.db.damaged"));
}

INSTANTIATE_TEST_SUITE_P(
    Places, SqliteUnusablePlaceTest,
    ::testing::Values(
        UnusablePlace{"FolderIsAFile",
                      [](const fs::path& folder) {
                          WriteBytes(folder / "blocker", "a file");
                          // The path runs through a regular file, so creating the folders fails
                          // with "Not a directory".
                          return folder / "blocker" / "sub" / "settings.db";
                      },
                      [](const fs::path& file) {
                          return "Could not create the settings folder " + file.parent_path().string() +
                                 " (Not a directory); " + c_memoryNote;
                      }},
        UnusablePlace{"FileIsAFolder",
                      [](const fs::path& folder) {
                          // The folder has something in it, so it cannot simply be removed as an
                          // empty one.
                          fs::create_directories(folder / "settings.db" / "inside");
                          return folder / "settings.db";
                      },
                      [](const fs::path& file) {
                          return "Could not open settings file " + file.string() + " (unable to open database file); " +
                                 c_memoryNote;
                      }}),
    CaseName<UnusablePlace>);

// A data folder the player may read but not write (a read-only card, a folder of
// another user): the stored progress still plays, and the log says it will not be
// saved. Run in a child process, which as root gives up its rights first.
TEST_F(SqliteSettingsTest, AReadOnlyFolderKeepsTheStoredProgressForTheRun) {
    fs::path file = SettingsFile();
    {
        auto store = Engine::SqliteSettingsStore::Open(file);
        store->SetInt("Level", 7);
        store->SetInt("Money", 300);
    }
    // Everyone may list and enter the folder but nobody may write, so SQLite cannot create its
    // companion files there. Others need access as well, because a child started as root goes on
    // as another user.
    fs::permissions(Folder(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // Giving up root cannot be undone, so it happens in a child; the parent keeps the rights it
    // needs to restore and delete the folder.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Permission bits do not stop root, so the test would prove nothing without this. The
        // group goes first, since a process that has left the root user may no longer change it. A
        // user other than root skips both calls.
        if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
            ::_exit(3);
        // The child's assertions would not reach the parent, so it writes down what it saw and the
        // parent compares the text. Leaving with _exit skips the exit handlers and buffered output
        // inherited from the parent.
        std::string report;
        {
            LogCapture log;
            auto store = Engine::SqliteSettingsStore::Open(file);
            store->SetInt("Level", 8);  // this run goes on, in memory
            report += store->InMemory() ? "in memory;" : "on file;";
            for (auto& [key, value] : store->All()) report += key + "=" + std::to_string(value) + ";";
            for (auto& line : log.Lines()) report += "\n" + line.Text;
        }
        ssize_t written = ::write(pipeEnds[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 4);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char buffer[512];
    // The read returns 0 only when no write end is open any more, so the parent has to close its
    // own copy first or it would wait forever. Reading comes before waitpid so that a full pipe
    // cannot leave both sides waiting.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Restored ahead of the assertions, because a failing ASSERT returns at once and TearDown
    // could not empty a read-only folder.
    fs::permissions(Folder(), fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(report, "in memory;Level=8;Money=300;\nSettings file " + file.string() +
                          " cannot be written (attempt to write a readonly database); playing on from the progress "
                          "it holds, but what this run changes cannot be saved.");
    // The child saw Level 8, but the file must still hold the 7 stored before the folder was
    // locked.
    EXPECT_EQ(Engine::SqliteSettingsStore::Open(file)->All(),
              (std::vector<std::pair<std::string, int32_t>>{{"Level", 7}, {"Money", 300}}));
}

// Another program holding the file past the wait: the change is not lost for this
// run, and the file keeps what it had.
TEST_F(SqliteSettingsTest, RefusedWriteKeepsTheRunGoingInMemory) {
    fs::path file = SettingsFile();
    auto store = Engine::SqliteSettingsStore::Open(file);
    store->SetInt("Level", 5);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, without waiting for a first change. Other
    // connections can still read but not write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    // The call waits for the lock, gives up and switches to memory; the caller learns of it from
    // InMemory and the log.
    store->SetInt("Money", 90);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(log.Lines(), Errors("Could not save setting \"Money\" to " + file.string() +
                                  " (database is locked); " + c_memoryNote));
    EXPECT_TRUE(store->InMemory());
    // The memory copy needs Level from before the switch as well as the refused Money.
    EXPECT_EQ(store->All(), (std::vector<std::pair<std::string, int32_t>>{{"Level", 5}, {"Money", 90}}));
    store.reset();
    // The lock is gone by now, yet Money must not appear: the refused change was not written
    // later.
    EXPECT_EQ(Engine::SqliteSettingsStore::Open(file)->All(),
              (std::vector<std::pair<std::string, int32_t>>{{"Level", 5}}));
}

// ---- Where the files go ------------------------------------------------------

// Sets environment variables for one scope and puts the old values back after.
class ScopedEnv {
public:
    // An empty optional removes the variable, while an empty string sets it to nothing; the tests
    // need both. The old value is copied before the change, since setenv may invalidate the
    // pointer from getenv.
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }
    // A copy would restore the variable a second time, possibly after someone else had set it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Not copied, so the name must outlive the object; the callers pass string literals.
    const char* _name;
    std::optional<std::string> _old;
};

TEST(DataFolderTest, FollowsXdgDataHomeThenHome) {
    struct Case {
        std::optional<std::string> DataHome;
        std::optional<std::string> Home;
        fs::path Expected;
    };
    // An XDG_DATA_HOME that is empty or relative counts as unset and HOME decides. With neither
    // variable the folder falls under the current directory, and an absolute XDG_DATA_HOME works
    // without HOME.
    const Case cases[] = {
        {"/data/xdg", "/home/pat", "/data/xdg/Vorel"},
        {std::nullopt, "/home/pat", "/home/pat/.local/share/Vorel"},
        {"", "/home/pat", "/home/pat/.local/share/Vorel"},
        {"relative/xdg", "/home/pat", "/home/pat/.local/share/Vorel"},
        {"/data/xdg", std::nullopt, "/data/xdg/Vorel"},
        {std::nullopt, std::nullopt, fs::current_path() / "Vorel"},
    };
    for (const auto& c : cases) {
        // Both variables return to their real values at the end of each pass, so no case inherits
        // settings from the one before.
        ScopedEnv dataHome("XDG_DATA_HOME", c.DataHome);
        ScopedEnv home("HOME", c.Home);
        EXPECT_EQ(Engine::DefaultDataFolder("Vorel"), c.Expected)
            << "XDG_DATA_HOME=" << c.DataHome.value_or("(unset)") << " HOME=" << c.Home.value_or("(unset)");
    }
}

}  // namespace
