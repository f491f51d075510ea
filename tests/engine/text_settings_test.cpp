/*
 * Checks a settings store that keeps whole numbers under text keys in a plain text file, by
 * comparing its values, the exact bytes on disk and the lines it logs. The tests open a store on a
 * path in a temporary folder, set values and often open the file again to see what lasted. Three
 * outcomes are covered: a good file is read back silently, a damaged one is moved aside and
 * replaced by defaults, and a place that cannot be written leaves the store working in memory.
 * LogCapture is created just before the step whose messages matter, so that earlier ones do not
 * count.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/storage/SettingsText.h"
#include "engine/storage/TextSettingsStore.h"
#include "tests/engine/FileBytes.h"

namespace fs = std::filesystem;
using Engine::LogCapture;
using EngineTest::ReadBytes;
using EngineTest::WriteBytes;
using Engine::LogLevel;
using Engine::LogLine;
using Engine::TextSettingsStore;

namespace {

// The closing words expected of the message when a store falls back to memory.
const std::string c_memoryNote =
    "keeping settings in memory for this run, so changes will be lost when the game closes.";

class TextSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Names of parameterised tests contain slashes. Left in, they would make nested folders,
        // of which TearDown would remove just the innermost.
        for (char& c : name)
            if (c == '/') c = '_';
        _folder = fs::temp_directory_path() / ("vorel_text_settings_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(_folder);
        fs::create_directories(_folder);
    }
    void TearDown() override { fs::remove_all(_folder); }

    fs::path File() const { return _folder / "settings.txt"; }
    const fs::path& Folder() const { return _folder; }

private:
    fs::path _folder;
};

using Pairs = std::vector<std::pair<std::string, int32_t>>;

// Every byte a key may hold comes back from the file as it went in, and the file
// holds exactly the printed text, with no new file left beside it.
TEST_F(TextSettingsTest, EveryKeyAndValueSurvivesReopening) {
    // Keys chosen to upset a line-based format: an empty one, a NUL (with its length given, or the
    // literal would end there), "%41", which must not come back as "A", an equals sign and a line
    // break. The values include both ends of the 32-bit range.
    const Pairs stored = {{"", 1},
                          {std::string("nul\0in", 6), 2},
                          {"%41", 3},
                          {"a=b", INT32_MIN},
                          {"line\nbreak", INT32_MAX},
                          {"Level", 12},
                          {"\xc3\xa9t\xc3\xa9", -7}};
    {
        // The folder "deeper" does not exist yet, so opening has to create it. The inner scope
        // destroys this store before the file is opened again.
        auto store = TextSettingsStore::Open(Folder() / "deeper" / "settings.txt");
        for (const auto& [key, value] : stored) store->SetInt(key, value);
        store->SetInt("gone", 5);
        EXPECT_TRUE(store->Remove("gone"));
        EXPECT_FALSE(store->InMemory());
    }
    LogCapture log;
    auto store = TextSettingsStore::Open(Folder() / "deeper" / "settings.txt");
    EXPECT_TRUE(log.Lines().empty());
    // All() lists by key, so the expected pairs are sorted too. Strings compare by unsigned byte,
    // which puts the key starting with \xc3 last.
    Pairs sorted = stored;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(store->All(), sorted);
    EXPECT_EQ(ReadBytes(store->File()), Engine::SettingsText::Print({sorted.begin(), sorted.end()}));
    EXPECT_FALSE(fs::exists(Folder() / "deeper" / "settings.txt.new"));
}

TEST_F(TextSettingsTest, WritesPlainLines) {
    auto store = TextSettingsStore::Open(File());
    store->SetInt("Money", 250);
    store->SetInt("a b", -1);
    // Read while the store is still open, so a value must reach the file without waiting for it to
    // close. "Money" precedes "a b" because 'M' is a smaller byte than 'a'; the space, byte 0x20,
    // is written as %20.
    EXPECT_EQ(ReadBytes(File()), "vorel settings 1\nMoney=250\na%20b=-1\n");
}

struct DamageCase {
    const char* Name;
    std::string Bytes;
    std::string Reason;
};

TEST_F(TextSettingsTest, ADamagedFileMovesAsideAndTheStoreStartsFromDefaults) {
    const DamageCase cases[] = {
        {"foreign", "SQLite format 3\0garbage", "line 1: the text ends inside a line"},
        {"empty", "", "line 1: the file is empty"},
        {"other header", "vorel settings 2\nLevel=3\n", "line 1: expected \"vorel settings 1\""},
        {"no equals", "vorel settings 1\nLevel 3\n", "line 2: expected key=value"},
        {"not a number", "vorel settings 1\nLevel=three\n", "line 2: the value of \"Level\" is not a 32-bit whole number"},
        {"beyond 32 bits", "vorel settings 1\nMoney=5000000000\n",
         "line 2: the value of \"Money\" is not a 32-bit whole number"},
        {"empty value", "vorel settings 1\nMoney=\n", "line 2: the value of \"Money\" is not a 32-bit whole number"},
        {"plus sign", "vorel settings 1\nMoney=+5\n", "line 2: the value of \"Money\" is not a 32-bit whole number"},
        {"escaped plain byte", "vorel settings 1\n%41=1\n", "line 2: the key is not written as settings keys are"},
        {"short escape", "vorel settings 1\nab%2=1\n", "line 2: the key is not written as settings keys are"},
        {"raw space", "vorel settings 1\na b=1\n", "line 2: the key is not written as settings keys are"},
        {"twice", "vorel settings 1\nLevel=1\nLevel=2\n", "line 3: \"Level\" is out of order or stored twice"},
        {"unsorted", "vorel settings 1\nb=1\na=2\n", "line 3: \"a\" is out of order or stored twice"},
        {"cut short", "vorel settings 1\nLevel=1\nMon", "line 3: the text ends inside a line"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts each case in an empty folder, so that a settings.txt.damaged left by the case
        // before cannot stand in for this one's.
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        WriteBytes(File(), c.Bytes);
        LogCapture log;
        {
            auto store = TextSettingsStore::Open(File());
            const fs::path moved = Folder() / "settings.txt.damaged";
            EXPECT_EQ(log.Lines(), (std::vector<LogLine>{{LogLevel::Error, "Settings file " + File().string() +
                                                                               " is damaged (" + c.Reason +
                                                                               "); moved it to " + moved.string() +
                                                                               " and started from defaults."}}));
            EXPECT_EQ(ReadBytes(moved), c.Bytes);
            EXPECT_TRUE(store->All().empty());
            EXPECT_FALSE(store->InMemory());
            // Saving must work again after the move; the reopening below finds this value and logs
            // nothing, so the damage is reported just once.
            store->SetInt("Level", 2);
        }
        log.Clear();
        EXPECT_EQ(TextSettingsStore::Open(File())->Find("Level"), 2);
        EXPECT_TRUE(log.Lines().empty());
    }
}

// A place no file can go, and a disk that refuses a write: the run goes on with
// what it had, in memory, and says so once.
TEST_F(TextSettingsTest, AnUnusablePlaceKeepsTheRunGoingInMemory) {
    // A regular file stands where a folder is needed, which fails for any user, whereas
    // permissions would not stop root.
    WriteBytes(Folder() / "file", "x");
    LogCapture log;
    auto store = TextSettingsStore::Open(Folder() / "file" / "settings.txt");
    // Has to be an ASSERT, since the lines below index the first entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Lines()[0].Text.starts_with("Could not create the settings folder "));
    EXPECT_TRUE(log.Lines()[0].Text.ends_with(c_memoryNote));
    EXPECT_TRUE(store->InMemory());
    store->SetInt("Level", 4);
    EXPECT_EQ(store->Find("Level"), 4);
}

TEST_F(TextSettingsTest, ARefusedWriteKeepsTheFileAndTheRunsValues) {
    auto store = TextSettingsStore::Open(File());
    store->SetInt("Level", 3);
    // A folder with this name blocks the file that new text is written to first. The real
    // settings.txt is not touched until that file is complete, which is why its old contents
    // survive.
    fs::create_directories(Folder() / "settings.txt.new");  // the new file cannot be made
    LogCapture log;
    store->SetInt("Money", 40);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Lines()[0].Text.starts_with("Could not save setting \"Money\" to " + File().string() + " ("));
    EXPECT_TRUE(store->InMemory());
    store->SetInt("Level", 5);
    EXPECT_EQ(store->All(), (Pairs{{"Level", 5}, {"Money", 40}}));
    // Neither the refused Money nor the later Level=5 reached the disk: the file still holds the
    // last successful save, while All() shows the values of the run.
    EXPECT_EQ(ReadBytes(File()), "vorel settings 1\nLevel=3\n");
}

}  // namespace
