// The whole game in one process: the good bot plays the twenty levels of the
// default order through the finger input, wins each, and the stored progress and
// money agree with what the transcript says was paid.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "app/Runner.h"
#include "engine/storage/SqliteSettingsStore.h"

namespace {

namespace fs = std::filesystem;
using Engine::Json;

TEST(CampaignTest, TheGoodBotWinsAllTwentyLevelsAndTheStoredMoneyIsWhatWasPaid) {
    const fs::path dataDir = fs::temp_directory_path() / ("vorel-campaign-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    Vorel::App::HeadlessOptions options;
    options.Autoplay = "good";
    options.Levels = 20;
    options.Seconds.reset();
    options.DataDir = dataDir;
    options.AssetDir = VOREL_ASSET_DIR;
    options.Transcript = true;
    std::ostringstream out, err;
    Engine::LogCapture quiet;
    ASSERT_EQ(Vorel::App::RunHeadless(options, out, err), 0) << err.str();

    std::vector<std::string> won, failed;
    long paid = 0;
    double cut = 0, cutMax = 0;
    int cuts = 0;
    std::istringstream in(out.str());
    for (std::string text; std::getline(in, text);) {
        const Json line = Json::parse(text);
        if (line["kind"] == "level" && line["state"] == "won") won.push_back(line["template"]);
        if (line["kind"] == "level" && line["state"] == "failed") failed.push_back(line["template"]);
        if (line["kind"] == "cutScore") ++cuts;
        if (line["kind"] != "bus") continue;
        if (line["type"] == "AddMoneyEvent") paid += line["fields"]["Amount"].get<long>();
        if (line["type"] == "ShowBonusEvent") {
            cut += line["fields"]["Cut"].get<double>();
            cutMax += line["fields"]["CutMax"].get<double>();
        }
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= 20; ++i) expected.push_back((i < 10 ? "level0" : "level") + std::to_string(i) + ".json");
    EXPECT_EQ(won, expected) << "each level won once, in order";
    EXPECT_TRUE(failed.empty());

    auto store = Engine::SqliteSettingsStore::Open(Vorel::App::SettingsFile(dataDir));
    EXPECT_EQ(store->GetInt("Level", -1), 20);
    EXPECT_GT(paid, 0);
    EXPECT_EQ(store->GetInt("Money", -1), paid);
    // Each cut gate is worth 200 in a sale; a score of 0.8 is 160 of them.
    ASSERT_GT(cutMax, 0);
    EXPECT_GE(cut / cutMax, 0.8) << "the cut gates' average score";
    // A gate whose beam never meets the gem scores nothing and cuts nothing.
    EXPECT_EQ(cuts, cutMax / 200) << "every cut gate of the twenty levels cuts";
    fs::remove_all(dataDir);
}

}  // namespace
