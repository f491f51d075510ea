// Finger scripts: what a broken one says, and that a scheduled drag reaches the
// game as a steady hand, frame by frame.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/FingerScript.h"
#include "engine/frame/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedFingerSource.h"

namespace {

namespace fs = std::filesystem;
using Vorel::App::FingerScriptError;
using Vorel::App::ReadFingerScript;

// Feeds finger scripts to the reader through a temporary file. One test compares the exact message
// for each broken script; the other schedules a good script on a scripted source, runs a world and
// records the finger events it raises. The file is named after the process only, so tests in one
// process reuse it, each writing its own text before reading.
class FingerScriptTest : public ::testing::Test {
protected:
    ~FingerScriptTest() override { fs::remove(file); }

    // The unnamed stream closes at the end of the statement, so the text is on disk before anyone
    // reads it. Opening it also drops what the previous case wrote.
    void Write(const std::string& text) { std::ofstream(file) << text; }
    // Gives the reader's message, or an empty string when the script is accepted. Every expected
    // error has text, so a wrongly accepted script fails the comparison. Another type of exception
    // is not caught here and fails the test.
    std::string ErrorOf(const std::string& text) {
        Write(text);
        try {
            ReadFingerScript(file);
        } catch (const FingerScriptError& e) {
            return e.what();
        }
        return "";
    }

    fs::path file = fs::temp_directory_path() / ("vorel-fingers-" + std::to_string(::getpid()) + ".json");
};

TEST_F(FingerScriptTest, ABrokenScriptNamesItsFileStepAndField) {
    const std::string name = file.string();
    struct Case {
        const char* Text;
        std::string Error;
    };
    // Steps are counted from 1 in the messages: the script whose second entry has "at" -1 is
    // reported as step 2.
    const Case cases[] = {
        {"{", name + ": not valid JSON: parse error at line 1, column 2: syntax error while parsing object key - "
              "unexpected end of input; expected string literal"},
        {R"([{"at": 1e400, "release": true}])", name + ": not valid JSON: number out of range at line 1, column 9: 1e400"},
        {R"({"at": 1})", name + ": a finger script is an array of steps"},
        {R"([3])", name + ": step 1: a step is an object"},
        {R"([{"press": [1, 2]}])", name + ": step 1: \"at\" must be a non-negative number of game seconds"},
        {R"([{"at": 1, "press": [1, 2]}, {"at": -1, "release": true}])",
         name + ": step 2: \"at\" must be a non-negative number of game seconds"},
        {R"([{"at": 1, "press": [1]}])", name + ": step 1: \"press\" must be [x, y] in screen pixels"},
        {R"([{"at": 1, "move": "left"}])", name + ": step 1: \"move\" must be [x, y] in screen pixels"},
        {R"([{"at": 1, "tap": [1, 2, 3]}])", name + ": step 1: \"tap\" must be [x, y] in screen pixels"},
        {R"([{"at": 1, "tap": [1, 2], "press": [1, 2]}])",
         name + ": step 1: a step does exactly one of \"press\", \"move\", \"drag\", \"release\", \"tap\""},
        {R"([{"at": 1, "press": [1, 2], "release": true}])",
         name + ": step 1: a step does exactly one of \"press\", \"move\", \"drag\", \"release\", \"tap\""},
        {R"([{"at": 1}])", name + ": step 1: a step does exactly one of \"press\", \"move\", \"drag\", \"release\", \"tap\""},
        {R"([{"at": 1, "drag": [5, 0], "seconds": "long"}])", name + ": step 1: \"seconds\" must be a non-negative number"},
        {R"([{"at": 1, "release": 1}])", name + ": step 1: \"release\" must be true"},
        {R"([{"at": 1, "release": true, "finger": 1.5}])", name + ": step 1: \"finger\" must be a whole number"},
        // Values no run could use: each would schedule, wait or move past any sense.
        {R"([{"at": 1e7, "release": true}])",
         name + ": step 1: \"at\" must be at most 86400 game seconds (a day), got 1e+07"},
        {R"([{"at": 1, "drag": [5, 0], "seconds": 1e7}])",
         name + ": step 1: \"seconds\" must be at most 60 (a drag of a minute), got 1e+07"},
        {R"([{"at": 1, "release": true, "finger": 10}])",
         name + ": step 1: \"finger\" must be 0 to 9 (the bot's fingers are 10 and 11), got 10"},
        {R"([{"at": 1, "release": true, "finger": -1}])",
         name + ": step 1: \"finger\" must be 0 to 9 (the bot's fingers are 10 and 11), got -1"},
        {R"([{"at": 1, "release": true, "finger": 1e30}])",
         name + ": step 1: \"finger\" must be 0 to 9 (the bot's fingers are 10 and 11), got 1e+30"},
        {R"([{"at": 1, "drag": [1e30, 0]}])",
         name + ": step 1: \"drag\" must lie within 100000 screen pixels either way"},
        {R"([{"at": 1, "press": [0, 1e39]}])",
         name + ": step 1: \"press\" must lie within 100000 screen pixels either way"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.Text), c.Error) << c.Text;
    // The last case left its text on disk; without this the path would still name a file.
    fs::remove(file);
    try {
        ReadFingerScript(file);
        // Reached only when nothing was thrown; without it an accepted path would pass unnoticed.
        ADD_FAILURE() << "a missing file must be refused";
    } catch (const FingerScriptError& e) {
        EXPECT_EQ(std::string(e.what()), name + ": cannot be read: no such file");
    }
    // A folder, a device or a script of more steps than a run could play.
    const fs::path folder = file.string() + ".d";
    fs::create_directories(folder);
    std::string many = "[";
    // One step over the limit of 100000. Each step is valid and the text is about 2.7 MB, well
    // under the 16 MB limit, so only the count can be the reason to refuse it.
    for (int i = 0; i < 100001; ++i) many += std::string(i ? "," : "") + R"({"at": 1, "release": true})";
    const std::pair<fs::path, std::string> files[] = {
        {folder, folder.string() + ": is a folder, not a file"},
        {"/dev/zero", "/dev/zero: is larger than 16 MB, more than any document of the game"},
        {file, name + ": a finger script holds at most 100000 steps, got 100001"},
    };
    // Must come before the loop, whose third entry reads this file; the array holds only its path.
    Write(many + "]");
    for (auto& [path, error] : files) {
        try {
            ReadFingerScript(path);
            ADD_FAILURE() << path << " must be refused";
        } catch (const FingerScriptError& e) {
            EXPECT_EQ(std::string(e.what()), error);
        }
    }
    // The fixture's destructor removes only the script file, so the folder has to go here.
    fs::remove(folder);
}

TEST_F(FingerScriptTest, ADragIsSpreadEvenlyOverItsFramesAndFingersKeepTheirIds) {
    // The steps are not in time order: the tap at 1.2 s stands after the release at 2 s. Steps
    // without "finger" act on finger 1, as the checks below show.
    Write(R"([{"at": 0.5, "press": [100, 900]}, {"at": 1, "drag": [90, -30], "seconds": 0.5},
              {"at": 0.5, "finger": 4, "press": [10, 10]}, {"at": 2, "release": true},
              {"at": 1.2, "finger": 2, "tap": [50, 60]}])");
    Engine::World world({.FixedDeltaTime = 0.1f});
    auto source = std::make_shared<Engine::ScriptedFingerSource>();
    Engine::Input::SetSource(source);
    // The 0.1 s frame given here must match the one the world runs with, since times become frames
    // by it: 0.5 s is frame 5, 1.2 s is frame 12.
    Vorel::App::ScheduleFingerScript(*source, ReadFingerScript(file), 0.1f);
    std::vector<float> xs;
    std::vector<int> ids;
    std::vector<std::pair<long, Engine::Vec2>> tapUps;
    Engine::Input::OnFingerUp().Subscribe([&](Engine::Finger& f) {
        if (f.Index == 2) tapUps.push_back({world.GetClock().FrameCount, f.ScreenPosition});
    });
    // Events of all fingers arrive here, so the index keeps finger 4, down over the same frames,
    // out of the list.
    Engine::Input::OnFingerUpdate().Subscribe([&](Engine::Finger& f) {
        if (f.Index == 1) xs.push_back(f.ScreenPosition.x);
    });
    Engine::Input::OnFingerDown().Subscribe([&](Engine::Finger& f) { ids.push_back(f.Index); });
    // 25 frames last 2.5 s, enough to pass the release at frame 20.
    world.Run(25, 0.1f);
    // Fingers 1 and 4 go down in the same frame and are reported in script order; finger 2 follows
    // at frame 12.
    EXPECT_EQ(ids, (std::vector<int>{1, 4, 2}));
    // The tap goes down at frame 12 and up where it went down, one frame later.
    ASSERT_EQ(tapUps.size(), 1u);
    EXPECT_EQ(tapUps[0].first, 13);
    EXPECT_NEAR(tapUps[0].second.x, 50, 1e-3f);
    EXPECT_NEAR(tapUps[0].second.y, 60, 1e-3f);
    // Down at frame 5; the drag moves 18 pixels a frame over frames 10 to 14; up at frame 20.
    ASSERT_EQ(xs.size(), 15u);
    // Entry i belongs to frame 5 + i. The drag of 90 pixels over 0.5 s takes five frames, 18 each:
    // entry 5 (frame 10) is already 118 and entry 9 (frame 14) reaches 190. The finger then rests
    // until frame 19, which makes fifteen entries, as the release frame adds none.
    const std::vector<float> expected = {100, 100, 100, 100, 100, 118, 136, 154, 172, 190, 190, 190, 190, 190, 190};
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-3f) << i;
    EXPECT_FALSE(source->IsHeld(1));
    // Finger 4 has a press and no release, so it is still down when the run ends, untouched by the
    // release of finger 1.
    EXPECT_TRUE(source->IsHeld(4));
    EXPECT_FALSE(source->IsHeld(2));
}

}  // namespace
