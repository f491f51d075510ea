// A run recorded in a window (SDL's offscreen video driver) plays back headless as
// the same run: the recording holds what the window's loop fed the game.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RecordedRunTest : public ::testing::Test {
protected:
    RecordedRunTest() { fs::create_directories(dir); }
    ~RecordedRunTest() override { fs::remove_all(dir); }

    /// Runs `vorel` with `args` after `env`; returns the exit code, standard output in `out`.
    int Run(const std::string& args, std::string& out, const std::string& env = "") {
        const std::string command = "env " + env + " '" VOREL_BINARY "' --assets '" VOREL_ASSET_DIR "' " + args +
                                    " >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        out = ReadFile(dir / "out");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir = fs::temp_directory_path() / ("vorel-recorded-" + std::to_string(getpid()));
};

TEST_F(RecordedRunTest, AWindowRunRecordedReplaysHeadlessToTheSameTranscript) {
    const fs::path script = dir / "fingers.json";
    std::ofstream(script) << R"([{"at": 3.5, "press": [540, 600]}, {"at": 4, "drag": [300, 0], "seconds": 0.5},
                                {"at": 5, "drag": [-600, 0], "seconds": 0.8}, {"at": 6.5, "release": true}])";
    const fs::path recording = dir / "window.vrec";
    // The window's process goes without the leak check, as in drawn_run_test.cpp.
    std::string window, replayed;
    ASSERT_EQ(Run("--data-dir '" + (dir / "data").string() + "' --seed 9 --transcript --seconds 7 --fingers '" +
                      script.string() + "' --debug-level '" VOREL_TEST_DATA_DIR "/gate_run.json' --record '" +
                      recording.string() + "'",
                  window, "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\""),
              0)
        << ReadFile(dir / "err");
    EXPECT_NE(window.find("SpeedModifierEvent"), std::string::npos) << "no gate was met: too little to compare";
    ASSERT_EQ(Run("--replay '" + recording.string() + "' --transcript", replayed), 0) << ReadFile(dir / "err");
    EXPECT_EQ(replayed, window);
}

}  // namespace
