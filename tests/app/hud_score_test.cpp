// The HUD's value follows the gem of the level being played, level after level.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "Flow/Game.h"
#include "Flow/LevelBase.h"
#include "Models/PlayerBase.h"
#include "Utility/GameMonitor.h"
#include "Views/ScoreView.h"
#include "app/GameSession.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"

namespace {

namespace fs = std::filesystem;

TEST(HudScoreTest, TheHudShowsTheValueOfTheGemInPlayEveryLevel) {
    const fs::path dataDir = fs::temp_directory_path() / ("vorel-hud-score-" + std::to_string(getpid()));
    Engine::LogCapture quiet;
    std::ostringstream out, err;
    Vorel::App::HeadlessOptions options;
    options.DataDir = dataDir;
    options.AssetDir = VOREL_ASSET_DIR;
    options.Autoplay = "good";
    options.Seed = 1;
    options.Seconds = 62;  // through level 1 and well into level 2
    // Once the gem's value has held for a second, the count has run and the HUD shows it.
    int agree[2] = {0, 0}, disagree = 0, changes = 0, last = -1;
    double heldSince = 0;
    bool wasPlaying = false, started = false;
    options.AfterFrame = [&](Engine::World& world) {
        auto* game = world.GetScene().FindObjectOfType<Vorel::Flow::Game>(true);
        auto* level = game ? game->Current() : nullptr;
        auto* gem = level ? level->Owner().GetComponentInChildren<Vorel::Models::PlayerBase>(true) : nullptr;
        auto* hud = world.GetScene().FindObjectOfType<Vorel::Views::ScoreView>(true);
        if (!gem || !hud || game->LevelNo.Value() > 1) return;
        const double now = world.GetClock().Time;
        // The HUD takes up each gem as its level starts (the end of the control screen).
        if (!started) return;
        if (gem->Score.Value() != last || !wasPlaying) {
            last = gem->Score.Value();
            heldSince = now;
            changes += wasPlaying ? 1 : 0;
            wasPlaying = true;
        } else if (now - heldSince > 1.0) {
            if (hud->Shown() == last) ++agree[game->LevelNo.Value()];
            else ++disagree;
        }
    };
    int code = 0;
    auto session = Vorel::App::GameSession::Open(options, out, err, code);
    ASSERT_TRUE(session) << err.str();
    Engine::Subscription levels = session->World().Get<Vorel::Utility::GameMonitor>().Levels.Subscribe(
        [&](const Vorel::Utility::LevelHappening& l) {
            if (l.State == "created") started = wasPlaying = false;
            if (l.State == "started") started = true;
        });
    while (!session->Done()) session->Step();
    EXPECT_EQ(session->Finish(), 0) << err.str();
    levels.Dispose();
    fs::remove_all(dataDir);
    EXPECT_GT(agree[0], 0);
    EXPECT_GT(agree[1], 0) << "the HUD follows the second level's gem too";
    EXPECT_GE(changes, 2) << "gates and pickups changed the gem's value";
    EXPECT_EQ(disagree, 0);
}

}  // namespace
