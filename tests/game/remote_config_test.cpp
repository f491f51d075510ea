/*
 * Checks that RemoteConfig never passes on a value it cannot represent: a typed read falls back to
 * the caller's default and logs a warning, and an unusable file logs an error and leaves every
 * read at its default. The configuration is a single shared instance, so each test first loads its
 * own values through SetValues or LoadFile and then reads them back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameFixture.h"
#include "engine/log/Log.h"
#include "sdk/RemoteConfig/RemoteConfig.h"

namespace {

using Vorel::Sdk::RemoteConfig;

class RemoteConfigTest : public Vorel::Testing::GameFixture {
protected:
    // Removing a file that was never written is no error, which matters for the test that only
    // uses SetValues.
    ~RemoteConfigTest() override { std::filesystem::remove(file); }
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vorel-remote-" + std::to_string(::getpid()) + ".json");
};

TEST_F(RemoteConfigTest, ValuesOfTheWrongTypeReadAsAbsentWithAWarning) {
    RemoteConfig::Instance().SetValues(
        {{"level_index", 12}, {"gift_level_freq", "four"}, {"interstitial_timer_cooldown", "soon"},
         {"gift_start_level", 3}, {"huge", 5000000000LL}, {"cooldown", 2.5},
         {"wraps", 18446744073709551615ULL}, {"far", 1e300}});
    auto& remote = RemoteConfig::Instance();
    EXPECT_EQ(remote.GetString("level_index"), std::nullopt);
    EXPECT_EQ(remote.GetInt("gift_level_freq", 4), 4);
    EXPECT_EQ(remote.GetFloat("interstitial_timer_cooldown", 0), 0.0f);
    // 5000000000 is above 2147483647, the largest 32-bit value, so it must not be cut down to fit.
    EXPECT_EQ(remote.GetInt("huge", 7), 7);
    EXPECT_EQ(remote.GetInt("gift_start_level", 1), 3);
    EXPECT_EQ(remote.GetFloat("cooldown", 0), 2.5f);
    EXPECT_EQ(remote.GetInt("cooldown", 9), 9);  // 2.5 is no whole number
    EXPECT_EQ(remote.GetInt("absent", 11), 11);
    // This is the largest unsigned 64-bit value; a plain narrowing cast would turn it into -1.
    EXPECT_EQ(remote.GetInt("wraps", 12), 12);
    // A float ends near 3.4e38, so 1e300 has no finite float value.
    EXPECT_EQ(remote.GetFloat("far", 13), 13.0f);
    // One warning per refused read, in the order of the reads. The absent key and the two reads
    // that succeed add none, so a missing value is silent.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning),
              (std::vector<std::string>{
                  "Remote configuration value \"level_index\" is not a text (12); using the default.",
                  "Remote configuration value \"gift_level_freq\" is not a 32-bit whole number (\"four\"); using the default.",
                  "Remote configuration value \"interstitial_timer_cooldown\" is not a number (\"soon\"); using the default.",
                  "Remote configuration value \"huge\" is not a 32-bit whole number (5000000000); using the default.",
                  "Remote configuration value \"cooldown\" is not a 32-bit whole number (2.5); using the default.",
                  "Remote configuration value \"wraps\" is not a 32-bit whole number (18446744073709551615); using "
                  "the default.",
                  "Remote configuration value \"far\" is not a number within a float's range (1e+300); using the "
                  "default."}));
}

TEST_F(RemoteConfigTest, AFileThatIsNoJsonObjectLeavesEveryReadAtItsDefault) {
    struct Case {
        std::string text;
        // Part of the expected message. The columns follow from the text: the key, colon and space
        // fill columns 1 to 21, so 1e400 starts at 22. The outer object is level 1, so the 200th
        // bracket, at column 221, opens level 201.
        std::string error;
    } cases[] = {
        {"[1, 2]", " is not a JSON object; using defaults."},
        {"{\"gift_start_level\": ", "not valid JSON"},
        // What the JSON reader refuses beyond syntax ends the same way, never the process.
        {"{\"gift_start_level\": 1e400}", ": not valid JSON: number out of range at line 1, column 22: 1e400"},
        {"{\"gift_start_level\": " + std::string(50000, '[') + std::string(50000, ']') + "}",
         ": not valid JSON: lists and objects nest deeper than 200 at line 1, column 221"},
    };
    for (auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // LoadFile opens it.
        std::ofstream(file) << c.text;
        log.Clear();
        RemoteConfig::Instance().LoadFile(file);
        EXPECT_EQ(RemoteConfig::Instance().GetInt("gift_start_level", 1), 1);
        ASSERT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
        // The text is cut to 60 characters because the last case holds 100000 brackets.
        EXPECT_NE(log.Texts(Engine::LogLevel::Error)[0].find(c.error), std::string::npos) << c.text.substr(0, 60);
    }
    std::ofstream(file) << R"({"gift_start_level": 5})";
    RemoteConfig::Instance().LoadFile(file);
    EXPECT_EQ(RemoteConfig::Instance().GetInt("gift_start_level", 1), 5);
    // The 5 loaded just before must not survive: a failed load drops the earlier values.
    RemoteConfig::Instance().LoadFile(file.string() + ".missing");
    EXPECT_EQ(RemoteConfig::Instance().GetInt("gift_start_level", 1), 1);
    log.Clear();
    RemoteConfig::Instance().LoadFile(std::filesystem::temp_directory_path());
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              std::vector<std::string>{"Remote configuration unusable, using defaults: " +
                                       std::filesystem::temp_directory_path().string() + ": is a folder, not a file"});
}

}  // namespace
