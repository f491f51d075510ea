// Options a player or a tool could get wrong: numbers that are no numbers, times no
// run could last, and files that are no files. Each is refused before the run
// starts, with exit 2 and a line that names the option.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "HeadlessRun.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program with arguments it must refuse and compares its exit status and printed
// text with what is expected. Each test gets a data folder of its own, made before the test body
// and removed after it, so a refused run has a usable place to write and leaves nothing behind.
class BadOptionsTest : public ::testing::Test {
protected:
    BadOptionsTest() { fs::create_directories(dataDir); }
    ~BadOptionsTest() override { fs::remove_all(dataDir); }

    // The name is built before the constructor body runs, so the folder can be created there.
    // Process id and test name together keep test programs running side by side out of each
    // other's folder.
    fs::path dataDir = fs::temp_directory_path() /
                       ("vorel-bad-options-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(BadOptionsTest, EachIsRefusedWithExitTwoAndAReason) {
    const std::string folder = dataDir.string();
    // The --seconds and --dt messages show the number as parsed, so 1e300 comes back as 1e+300,
    // while --tap quotes the text as typed, as in "4x".
    struct Case {
        std::string args;
        std::string says;
    } cases[] = {
        {"--seconds nan", "vorel: --seconds takes game seconds from 0 to 1000000, got nan"},
        {"--seconds inf", "vorel: --seconds takes game seconds from 0 to 1000000, got inf"},
        {"--seconds 1e300", "vorel: --seconds takes game seconds from 0 to 1000000, got 1e+300"},
        {"--dt 1e9", "vorel: --dt takes seconds per frame from 0.001 to 0.25, got 1000000000"},
        {"--dt nan", "vorel: --dt takes seconds per frame from 0.001 to 0.25, got nan"},
        {"--frames 10 --tap inf", "vorel: --tap takes game seconds from 0 to 1000000, or none; got \"inf\""},
        {"--frames 10 --tap nan", "vorel: --tap takes game seconds from 0 to 1000000, or none; got \"nan\""},
        {"--frames 10 --tap -1", "vorel: --tap takes game seconds from 0 to 1000000, or none; got \"-1\""},
        {"--frames 10 --tap 4x", "vorel: --tap takes game seconds from 0 to 1000000, or none; got \"4x\""},
        {"--frames 10 --data-dir ''", "vorel: --data-dir needs a folder, got an empty path"},
        {"--frames 1 --debug-level /dev/zero", "vorel: --debug-level /dev/zero: is not a regular file"},
        {"--frames 1 --remote-config /dev/zero", "vorel: --remote-config /dev/zero: is not a regular file"},
        {"--frames 1 --fingers " + folder, "vorel: --fingers " + folder + ": is not a regular file"},
    };
    for (auto& c : cases) {
        std::string out;
        // A case that sets --data-dir itself must not get a second one. The others get the good
        // folder, so their one bad option is the only reason to refuse: "--seconds nan" runs as
        // "--headless --seconds nan --data-dir <folder>".
        const bool ownFolder = c.args.find("--data-dir") != std::string::npos;
        const std::string args = "--headless " + c.args + (ownFolder ? "" : " --data-dir " + folder);
        EXPECT_EQ(Vorel::Testing::RunBinary(args, out), 2) << args << "\n" << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << args << "\n" << out;
    }
    std::string out;
    // The settings command takes --data-dir without --headless, so the same refusal is checked on
    // that path too, for a read and for a write.
    EXPECT_EQ(Vorel::Testing::RunBinary("settings --data-dir ''", out), 2) << out;
    EXPECT_NE(out.find("vorel: --data-dir needs a folder, got an empty path"), std::string::npos) << out;
    EXPECT_EQ(Vorel::Testing::RunBinary("settings set Level 3 --data-dir ''", out), 2) << out;
    // A relative name is looked up in the test's working directory, so a settings.db already lying
    // there fails this check as well.
    EXPECT_FALSE(fs::exists("settings.db")) << "an empty data folder wrote into the current folder";
}

}  // namespace
