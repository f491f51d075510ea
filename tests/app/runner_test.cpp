/*
 * Checks the headless runner and the command line around it. One test calls RunHeadless inside
 * this process and compares its summary; the others start the built binary and judge it by exit
 * code and output. The data folder is what links separate commands within a test: what one process
 * stores there, the next one reads.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "HeadlessRun.h"
#include "app/Runner.h"
#include "engine/log/Log.h"

namespace {

namespace fs = std::filesystem;

// The folder's name joins the process id and the test's name, so neither parallel processes nor
// tests in one process share settings. The fixture does not create the folder; a test that writes
// into it before any run must do so itself.
class RunnerTest : public ::testing::Test {
protected:
    ~RunnerTest() override { fs::remove_all(dataDir); }

    /// Runs the built binary with arguments; returns its exit code and fills `output`.
    int Vorel(const std::string& args, std::string& output) {
        return Vorel::Testing::RunBinary(args, output, true);
    }

    fs::path dataDir = fs::temp_directory_path() /
                       ("vorel-runner-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(RunnerTest, HeadlessRunStepsTheMainSceneForTheAskedTime) {
    Vorel::App::HeadlessOptions options;
    options.DataDir = dataDir;
    options.AssetDir = VOREL_ASSET_DIR;
    // Each case sets one limit and leaves the other empty: 120 frames of 1/60 s make 2 s, and 1.5
    // s in steps of 0.1 s makes 15 frames.
    struct Case {
        std::optional<long> frames;
        std::optional<double> seconds;
        float dt;
        const char* summary;
    } cases[] = {
        {120, {}, 1.0f / 60, "vorel: ran 120 frames (2 s of game time) of scenes/main.json\n"},
        {{}, 1.5, 0.1f, "vorel: ran 15 frames (1.5 s of game time) of scenes/main.json\n"},
    };
    for (auto& c : cases) {
        // The options object is reused, so both limits are assigned each round; otherwise the 120
        // frames of the first case would still stand beside the seconds of the second.
        options.Frames = c.frames;
        options.Seconds = c.seconds;
        options.Dt = c.dt;
        std::ostringstream out, err;
        EXPECT_EQ(Vorel::App::RunHeadless(options, out, err), 0);
        EXPECT_EQ(out.str(), c.summary);
    }
}

TEST_F(RunnerTest, SettingsAreStoredAndPrintedSorted) {
    std::string out;
    ASSERT_EQ(Vorel("settings set Money 1500 --data-dir " + dataDir.string(), out), 0) << out;
    ASSERT_EQ(Vorel("settings set Level 3 --data-dir " + dataDir.string(), out), 0) << out;
    // Setting Money again replaces the 1500, so one Money line is printed. It also shows that a
    // negative number is taken as a value and not as an option.
    ASSERT_EQ(Vorel("settings set Money -20 --data-dir " + dataDir.string(), out), 0) << out;
    ASSERT_EQ(Vorel("settings --data-dir " + dataDir.string(), out), 0);
    // Level comes first although Money was written first: the order is by key, not by time of
    // writing.
    EXPECT_EQ(out, "Level=3\nMoney=-20\n");
}

TEST_F(RunnerTest, BadCommandLinesAreRefusedWithAReason) {
    // A command line that is refused ends with code 2, and a run whose scene cannot be loaded with
    // code 1. 3000000000 is a whole number but above the 32-bit limit of 2147483647. The text is
    // searched for as a fragment, so the output around it may vary.
    struct Case {
        std::string args;
        int code;
        std::string says;
    } cases[] = {
        {"settings set Money lots", 2, "the value of a setting is a 32-bit whole number, got \"lots\""},
        {"settings set Money 3000000000", 2, "the value of a setting is a 32-bit whole number"},
        {"--headless --frames 10 --seconds 2", 2, "excludes"},
        {"--headless --dt 0", 2, "--dt"},
        {"--headless --frames 1 --scene scenes/none.json", 1, "scenes/none.json: cannot be read"},
        {"--headless --frames 1 --scene ../../etc/passwd", 1, "scene path leaves the asset folder"},
    };
    for (auto& c : cases) {
        std::string out;
        EXPECT_EQ(Vorel(c.args + " --data-dir " + dataDir.string(), out), c.code) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
    }
}

TEST_F(RunnerTest, DamagedSettingsAreMovedAsideAndTheRunGoesOn) {
    // Without the folder the stream below would fail silently, and the run would find no damaged
    // file to move.
    fs::create_directories(dataDir);
    std::ofstream(dataDir / "settings.db") << "this is not a database, but it was once the player's";
    std::string out;
    ASSERT_EQ(Vorel("--headless --frames 2 --data-dir " + dataDir.string(), out), 0) << out;
    EXPECT_NE(out.find("error: Settings file " + (dataDir / "settings.db").string() + " is damaged"), std::string::npos)
        << out;
    // The damaged file is kept under a new name, while the exit code 0 and the summary show that
    // the run carried on.
    EXPECT_TRUE(fs::exists(dataDir / "settings.db.damaged"));
    EXPECT_NE(out.find("vorel: ran 2 frames"), std::string::npos);
}

TEST_F(RunnerTest, HelpListsTheCommands) {
    std::string out;
    EXPECT_EQ(Vorel("--help", out), 0);
    for (const char* word : {"--headless", "--frames", "--seconds", "--dt", "--seed", "--data-dir", "settings"})
        EXPECT_NE(out.find(word), std::string::npos) << word;
    // The subcommand answers for itself, also with code 0, and names its own argument.
    EXPECT_EQ(Vorel("settings set --help", out), 0);
    EXPECT_NE(out.find("KEY"), std::string::npos);
}

}  // namespace
