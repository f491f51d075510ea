// `vorel` run as a player or a script runs it: in a window (SDL's offscreen video
// driver, so no display is needed) and as a screenshot, against the headless run.

#include <gtest/gtest.h>
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Result {
    int Code = -1;
    std::string Out;
    std::string Err;
};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DrawnRunTest : public ::testing::Test {
protected:
    DrawnRunTest() { fs::create_directories(dir); }
    ~DrawnRunTest() override { fs::remove_all(dir); }

    /// Runs `vorel` with `args` after `env` (shell assignments), with a fresh data folder of its own.
    Result Run(const std::string& args, const std::string& env = "") {
        const fs::path data = dir / ("data" + std::to_string(++runs));
        fs::create_directories(data);
        const std::string command = "env " + env + " '" VOREL_BINARY "' --data-dir '" + data.string() +
                                    "' --assets '" VOREL_ASSET_DIR "' " + args + " >'" + (dir / "out").string() +
                                    "' 2>'" + (dir / "err").string() + "'";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir / "out"), ReadFile(dir / "err")};
    }

    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }

    fs::path dir = fs::temp_directory_path() / ("vorel-drawn-" + std::to_string(getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    int runs = 0;
};

// SDL unloads the EGL and Mesa libraries it loaded before the sanitizer's leak check
// at exit, so what Mesa keeps for the process shows as leaks of an unknown module that
// no suppression can name. The window process alone goes without the leak check; the
// loop, the painter and the session are checked in process (window_loop_test.cpp).
constexpr const char* c_offscreenVideo = "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"";
constexpr const char* c_noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";

TEST_F(DrawnRunTest, AWindowRunWritesTheSameTranscriptAsHeadless) {
    // The short gate level of the app tests, steered both ways through its gates.
    const fs::path script = Write("fingers.json", R"([
        {"at": 3.5, "press": [540, 600]},
        {"at": 4, "drag": [300, 0], "seconds": 0.5},
        {"at": 6, "drag": [-600, 0], "seconds": 0.8},
        {"at": 8, "drag": [300, 0], "seconds": 0.4},
        {"at": 10, "release": true}])");
    const std::string args = "--seed 17 --transcript --seconds 11 --fingers '" + script.string() +
                             "' --debug-level '" VOREL_TEST_DATA_DIR "/gate_run.json'";
    const Result headless = Run("--headless " + args);
    const Result window = Run(args, c_offscreenVideo);
    ASSERT_EQ(headless.Code, 0) << headless.Err;
    ASSERT_EQ(window.Code, 0) << window.Err;
    EXPECT_NE(headless.Out.find("\"started\""), std::string::npos) << "the level never started";
    EXPECT_NE(headless.Out.find("SpeedModifierEvent"), std::string::npos) << "no gate was met: too little to compare";
    EXPECT_EQ(window.Out, headless.Out);
}

TEST_F(DrawnRunTest, BadDrawingOptionsExitTwoAndSayWhy) {
    struct Case {
        std::string Args;
        std::string Says;
    };
    const Case cases[] = {
        {"--window 0x960", "--window takes WIDTHxHEIGHT"},
        {"--window 540", "got \"540\""},
        {"--window 540x960 --headless", "--headless runs without one"},
        {"--fullscreen --screenshot a.png --at 1", "leave out --window and --fullscreen"},
        {"--screenshot " + (dir / "a.png").string(), "needs --at SECONDS"},
        {"--screenshot " + (dir / "a.png").string() + " --at -1", "--at takes game seconds"},
        {"--screenshot " + (dir / "a.png").string() + " --at 1 --seconds 3", "leave out --frames and --seconds"},
        {"--screenshot " + (dir / "no" / "a.png").string() + " --at 1", "/no does not exist"},
        {"--screenshot " + dir.string() + " --at 1", "is a folder"},
        {"--screenshot " + (dir / "a.png").string() + " --at 1 --size 12", "--size takes WIDTHxHEIGHT"},
        {"--at 2", "--at and --size go with --screenshot"},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.Args);
        EXPECT_EQ(r.Code, 2) << c.Args << "\n" << r.Err;
        EXPECT_NE(r.Err.find(c.Says), std::string::npos) << c.Args << "\n" << r.Err;
    }
    EXPECT_FALSE(fs::exists(dir / "a.png"));
}

TEST_F(DrawnRunTest, WithoutADisplayTheWindowSaysSoInsteadOfPlayingUnseen) {
    const Result r = Run("--frames 5", c_noDisplay);
    EXPECT_EQ(r.Code, 1) << r.Err;
    EXPECT_NE(r.Err.find("no display"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out.find("ran 5 frames"), std::string::npos) << "the game ran without being seen";
}

TEST_F(DrawnRunTest, AScreenshotNeedsNoDisplayAndIsOfTheSizeAskedFor) {
    const fs::path shot = dir / "shot.png";
    const Result r = Run("--screenshot '" + shot.string() + "' --at 0.5 --size 90x120", c_noDisplay);
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("ran 30 frames"), std::string::npos) << r.Out;
    int w = 0, h = 0, n = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(shot.c_str(), &w, &h, &n, 4), stbi_image_free);
    ASSERT_TRUE(pixels) << "no PNG at " << shot;
    ASSERT_EQ(w, 90);
    ASSERT_EQ(h, 120);
    // 90 x 120 is wider than the phone: the frame is 68 wide in the middle, bars beside it.
    auto at = [&](int x, int y) { return pixels.get() + (static_cast<size_t>(y) * w + x) * 4; };
    EXPECT_EQ(std::memcmp(at(2, 60), at(87, 60), 4), 0) << "the two bars alike";
    EXPECT_NE(std::memcmp(at(2, 60), at(45, 60), 4), 0) << "the frame is not a bar";
    EXPECT_EQ(at(45, 60)[3], 255);
}

}  // namespace
