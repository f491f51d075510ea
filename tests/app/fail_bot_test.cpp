// The fail bot on a real level of the game (the level order puts one with a hazard
// first): the fail screen comes 3 s after the hazard, retry makes the same level
// again from its template, and analytics hear that level start twice.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "app/Runner.h"

namespace {

namespace fs = std::filesystem;
using Engine::Json;

TEST(FailBotTest, TheFailScreenComesThreeSecondsAfterTheHazardAndRetryStartsTheSameLevelAgain) {
    const fs::path dataDir = fs::temp_directory_path() / ("vorel-fail-bot-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    // Each number is the place of that template in the play order: the fourth level, with its hazard, plays first.
    std::ofstream(dataDir / "remote.json")
        << R"({"level_index": "2,3,4,1,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"})";
    Vorel::App::HeadlessOptions options;
    options.Autoplay = "fail";
    options.RemoteConfigFile = dataDir / "remote.json";
    const auto lines = Vorel::Testing::RunTranscript(options, dataDir, 90);

    std::vector<double> hazards, failScreens;
    std::vector<std::string> created;
    int publisherStarts = 0;
    for (const Json& l : lines) {
        if (l["kind"] == "bus" && l["type"] == "LevelFailEvent") hazards.push_back(l["time"]);
        if (l["kind"] == "screen" && l["name"] == "fail" && l["shown"] == true) failScreens.push_back(l["time"]);
        if (l["kind"] == "level" && l["state"] == "created") created.push_back(l["template"]);
        if (l["kind"] == "analytics" && l["service"] == "publisher" && l["event"] == "level_started") {
            EXPECT_EQ(l["level"], 1) << "the retried level is still the first";
            ++publisherStarts;
        }
    }
    ASSERT_GE(hazards.size(), 2u);
    ASSERT_GE(failScreens.size(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(failScreens[i] - hazards[i], 3.0, 1.5 / 60);
    ASSERT_GE(created.size(), 2u);
    EXPECT_EQ(created[0], "level04.json");
    EXPECT_EQ(created[1], "level04.json") << "retry copies the same template";
    EXPECT_GE(publisherStarts, 2);
    fs::remove_all(dataDir);
}

}  // namespace
