// A short level played headless through the runner, as a player would: a finger
// starts it, steers the gem through a paint, a polish and an accessory gate and
// into a hazard, and the transcript tells what each gate asked for, in order.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "app/Runner.h"
#include "engine/core/Serialization.h"
#include "engine/log/Log.h"

namespace {

namespace fs = std::filesystem;
using Engine::Json;

class GateRunTest : public ::testing::Test {
protected:
    ~GateRunTest() override { fs::remove_all(dataDir); }

    std::vector<Json> Run(const std::string& fingers, double seconds,
                          const fs::path& level = fs::path(VOREL_TEST_DATA_DIR) / "gate_run.json") {
        fs::create_directories(dataDir);
        const fs::path script = dataDir / "fingers.json";
        std::ofstream(script) << fingers;
        Vorel::App::HeadlessOptions options;
        options.DebugLevel = level;
        options.FingerScript = script;
        options.Taps.clear();
        return Vorel::Testing::RunTranscript(std::move(options), dataDir, seconds);
    }

    static double TimeOf(const std::vector<Json>& lines, const std::string& kind, const std::string& what) {
        for (const Json& l : lines)
            if (l["kind"] == kind && (l.value("type", "") == what || l.value("state", "") == what ||
                                      l.value("name", "") == what))
                return l["time"].get<double>();
        return -1;
    }

    fs::path dataDir = fs::temp_directory_path() / ("vorel-gate-run-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(GateRunTest, EachGatesRecordsComeInTheOrderTheGemMeetsThem) {
    // A tap starts the level after the splash; the second finger steers: left before
    // the paint gate (which pins the gem to its own lane anyway), and right after the
    // polish gate, into the necklace half of the accessory gate and onto the hazard.
    const auto lines = Run(R"([{"at": 4, "press": [540, 1400]}, {"at": 4.1, "release": true},
                               {"at": 4.5, "press": [540, 1400]},
                               {"at": 5, "drag": [-200, 0], "seconds": 0.5},
                               {"at": 11.5, "drag": [400, 0], "seconds": 0.5}])",
                           22);
    const std::vector<std::string> expected = {
        "level created",
        "level started",
        // paint: a quarter of the speed, pinned to the lane for a second
        "SpeedModifierEvent Modifier=0.25 SteerModifier=1.0",
        "LockPositionEvent Lock=true XPos=0.0",
        "SpeedModifierEvent Modifier=1.0 SteerModifier=1.0",
        "LockPositionEvent Lock=false XPos=0.0",
        // polish: half speed and pinned while inside
        "SpeedModifierEvent Modifier=0.5 SteerModifier=1.0",
        "LockPositionEvent Lock=true XPos=0.0",
        "SpeedModifierEvent Modifier=1.0 SteerModifier=1.0",
        "LockPositionEvent Lock=false XPos=0.0",
        // accessory: snapped into the right half, which offers the necklace
        "LockPositionEvent Lock=true XPos=1.5",
        "SetAccessoryEvent Accessory=\"NECKLACE\"",
        "LockPositionEvent Lock=false XPos=0.0",
        // the hazard in the right lane
        "LevelFailEvent",
        "level failed",
        "fail shown",
    };
    EXPECT_EQ(Vorel::Testing::Story(lines, {"fail"}), expected);

    // The paint gate holds the runner for about a second; the fail screen comes 3 s after the hazard.
    double paint = -1, released = -1;
    for (const Json& l : lines) {
        if (l["kind"] != "bus" || l["type"] != "SpeedModifierEvent") continue;
        if (paint < 0) paint = l["time"].get<double>();
        else if (released < 0) released = l["time"].get<double>();
    }
    EXPECT_NEAR(released - paint, 1.0, 1.5 / 60);
    EXPECT_NEAR(TimeOf(lines, "screen", "fail") - TimeOf(lines, "bus", "LevelFailEvent"), 3.0, 1.5 / 60);
}

TEST_F(GateRunTest, KeptInTheLeftLaneTheGemTakesTheRingAndMissesTheHazard) {
    const auto lines = Run(R"([{"at": 4, "press": [540, 1400]}, {"at": 4.1, "release": true},
                               {"at": 4.5, "press": [540, 1400]},
                               {"at": 11.5, "drag": [-400, 0], "seconds": 0.5}])",
                           22);
    const auto story = Vorel::Testing::Story(lines, {"fail"});
    EXPECT_NE(std::find(story.begin(), story.end(), "LockPositionEvent Lock=true XPos=-1.5"), story.end());
    EXPECT_NE(std::find(story.begin(), story.end(), "SetAccessoryEvent Accessory=\"RING\""), story.end());
    EXPECT_EQ(std::find(story.begin(), story.end(), "LevelFailEvent"), story.end());
    EXPECT_NE(std::find(story.begin(), story.end(), "RunnerFinishedEvent"), story.end()) << "it runs to the end";
}

TEST_F(GateRunTest, TheTwoBoothsOfTheFirstLevelGiveOneColourWhereverTheGemPasses) {
    // Level 1 offers blue on the left lane and pink on the right, side by side.
    struct Case {
        const char* Steer;
        float Lane;
    } cases[] = {
        {"", -1.3f},  // straight down the middle: the seam counts as the left booth
        {R"(, {"at": 5, "drag": [-250, 0], "seconds": 0.5})", -1.3f},
        {R"(, {"at": 5, "drag": [250, 0], "seconds": 0.5})", 1.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("steering") + (*c.Steer ? c.Steer : " none"));
        const auto lines = Run(std::string(R"([{"at": 4, "press": [540, 1400]}, {"at": 4.1, "release": true},
                                               {"at": 4.5, "press": [540, 1400]})") +
                                   c.Steer + "]",
                               17, fs::path(VOREL_ASSET_DIR) / "levels" / "level01.json");
        int slowed = 0;
        std::vector<double> lanes;
        for (const Json& l : lines) {
            if (l["kind"] != "bus") continue;
            if (l["type"] == "SpeedModifierEvent" && l["fields"]["Modifier"] == 0.25) ++slowed;
            if (l["type"] == "LockPositionEvent" && l["fields"]["Lock"] == true)
                lanes.push_back(l["fields"]["XPos"].get<double>());
        }
        EXPECT_EQ(slowed, 1) << "painted once";
        ASSERT_EQ(lanes.size(), 1u);
        EXPECT_NEAR(lanes[0], c.Lane, 1e-5);
    }
}

}  // namespace
