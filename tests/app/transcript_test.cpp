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

// The process id and the test's name in the folder's name give each test a data folder of its own,
// so the first run of a test starts without stored progress.
class TranscriptTest : public ::testing::Test {
protected:
    ~TranscriptTest() override { fs::remove_all(dataDir); }

    /// Runs the main scene headless with the transcript on; returns its lines.
    std::vector<Json> Run(double seconds, Vorel::App::HeadlessOptions options = {}) {
        // The options were taken by value, so moving them on leaves the caller's object untouched.
        return Vorel::Testing::RunTranscript(std::move(options), dataDir, seconds);
    }
    // Copies the matching lines in transcript order, which lets the tests treat index 0 as the
    // earliest line of its kind.
    static std::vector<Json> OfKind(const std::vector<Json>& lines, const std::string& kind) {
        std::vector<Json> found;
        for (auto& l : lines)
            if (l["kind"] == kind) found.push_back(l);
        return found;
    }

    fs::path dataDir = fs::temp_directory_path() / ("vorel-transcript-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(TranscriptTest, AScriptedFirstTouchStartsTheLevelAndTheLinesSaySo) {
    // Six seconds reach 2 s past the default tap at 4 s: enough for the level to start, too short
    // for it to end, hence exactly two level lines below.
    auto lines = Run(6);
    for (auto& l : lines) {
        EXPECT_TRUE(l.contains("frame") && l.contains("time") && l.contains("kind")) << l.dump();
    }
    auto settings = OfKind(lines, "settings");
    // A fatal check, since indexing past the end of a shorter list would be undefined behaviour.
    ASSERT_GE(settings.size(), 2u);
    EXPECT_EQ(settings[0]["key"], "Level");
    // The stored value is 0 before any win, while the level being played is reported as number 1
    // further down.
    EXPECT_EQ(settings[0]["value"], 0);
    EXPECT_EQ(settings[1]["key"], "Money");

    auto levels = OfKind(lines, "level");
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0]["state"], "created");
    EXPECT_EQ(levels[0]["template"], "level01.json");
    EXPECT_EQ(levels[1]["state"], "started");
    EXPECT_EQ(levels[1]["levelNo"], 1);
    EXPECT_DOUBLE_EQ(levels[1]["time"].get<double>(), 4.0);  // the default tap, after the 3-second splash

    auto analytics = OfKind(lines, "analytics");
    // The flags gather over all analytics lines, so other events and their order do not matter;
    // one match each is enough.
    bool publisherStart = false, socialView = false;
    for (auto& a : analytics) {
        publisherStart |= a["service"] == "publisher" && a["event"] == "level_started" && a["level"] == 1;
        socialView |= a["service"] == "social" && a["event"] == "fb_mobile_content_view" &&
                      a["params"]["fb_level"] == "_1";
    }
    EXPECT_TRUE(publisherStart);
    EXPECT_TRUE(socialView);

    auto screens = OfKind(lines, "screen");
    ASSERT_GE(screens.size(), 3u);
    // The whole object is compared, so an extra or missing field fails as well as a wrong value.
    EXPECT_EQ(screens[0], (Json{{"frame", 0}, {"time", 0.0}, {"kind", "screen"}, {"name", "splash"}, {"shown", true}}));

    // The analytics went to the player's data folder too.
    EXPECT_TRUE(fs::exists(dataDir / "analytics" / "publisher.jsonl"));
}

TEST_F(TranscriptTest, TheRunnerFinishingIsABusRecordAndAGoodRemoteOrderIsTakenQuietly) {
    // A start at 4 s and a run of about 38 s end near 42 s, which leaves some 3 s to spare.
    auto first = Run(45);  // the first level runs about 38 s from the tap at 4 s
    bool finished = false;
    for (auto& b : OfKind(first, "bus")) finished |= b["type"] == "RunnerFinishedEvent" && b["channel"] == "normal";
    EXPECT_TRUE(finished);

    // This write relies on the first run having created the data folder. The order names each
    // number from 1 to 20 once.
    std::ofstream(dataDir / "remote.json") << R"({"level_index": "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"})";
    Vorel::App::HeadlessOptions options;
    options.RemoteConfigFile = dataDir / "remote.json";
    options.Taps.clear();  // no touch: the level waits
    // Five seconds pass both the splash and the moment of the default tap, so a level that started
    // without a touch would show up as a second line.
    auto second = Run(5, options);
    for (auto& l : OfKind(second, "log")) EXPECT_NE(l["text"], "Bad level config! Fallback to defaults.");
    EXPECT_EQ(OfKind(second, "level").size(), 1u);  // created, never started
}

}  // namespace

namespace {

/// The frame of each bus record of `type`, in order.
std::vector<long> FramesOf(const std::vector<Json>& lines, const std::string& type, const Json& fields = nullptr) {
    std::vector<long> frames;
    for (const Json& l : lines)
        if (l["kind"] == "bus" && l["type"] == type && (fields.is_null() || l["fields"] == fields))
            frames.push_back(l["frame"].get<long>());
    return frames;
}

TEST_F(TranscriptTest, TimingsBuiltFromTweensFallOnTheFrameTheirSecondsAddUpTo) {
    // Level 7 has a glow gate: 0.25 s carrying the gem to the spot and a 1 s hold, so
    // the runner is stopped for 75 frames at 60 a second. After the finish line the
    // sale comes 150 frames later: the 0.5 s jump, the 1 s rise and the 1 s wait.
    Vorel::App::HeadlessOptions options;
    options.DebugLevel = fs::path(VOREL_ASSET_DIR) / "levels" / "level07.json";
    options.Autoplay = "good";
    options.Taps.clear();
    const auto lines = Run(60, std::move(options));
    const auto stopped = FramesOf(lines, "SpeedModifierEvent", {{"Modifier", 0.0}, {"SteerModifier", 0.0}});
    const auto full = FramesOf(lines, "SpeedModifierEvent", {{"Modifier", 1.0}, {"SteerModifier", 1.0}});
    ASSERT_FALSE(stopped.empty()) << "the glow gate stops the runner";
    const auto resumed = std::upper_bound(full.begin(), full.end(), stopped[0]);
    ASSERT_NE(resumed, full.end());
    EXPECT_EQ(*resumed - stopped[0], 75);

    const auto finished = FramesOf(lines, "RunnerFinishedEvent");
    const auto sale = FramesOf(lines, "ShowBonusEvent");
    ASSERT_FALSE(finished.empty());
    const auto sold = std::upper_bound(sale.begin(), sale.end(), finished[0]);
    ASSERT_NE(sold, sale.end());
    EXPECT_EQ(*sold - finished[0], 150);
}

}  // namespace
