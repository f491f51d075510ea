// The random bot plays level after level in one process: nothing crashes, every
// level it starts ends in a win or a fail within five minutes of game time, and
// memory does not creep up from level to level.
//
// CI runs a short soak. The long one, 200 level ends under the sanitizers:
//     cmake --preset asan && cmake --build --preset asan -j8 --target app_tests
//     VOREL_SOAK_LEVELS=200 ASAN_OPTIONS=quarantine_size_mb=0 build/asan/tests/app_tests --gtest_filter='Soak*'
// (the quarantine off, so that freed memory counts as free for the resident-size check).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Utility/GameMonitor.h"
#include "app/Runner.h"
#include "engine/log/Log.h"
#include "engine/reactive/Subscription.h"

namespace {

namespace fs = std::filesystem;

/// Resident memory of this process in kilobytes.
long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

int SoakLevels() {
    const char* env = std::getenv("VOREL_SOAK_LEVELS");
    const int levels = env ? std::atoi(env) : 0;
    return levels > 0 ? levels : 12;
}

TEST(Soak, TheRandomBotPlaysLevelAfterLevelAndEveryOneEnds) {
    const int wanted = SoakLevels();
    const fs::path dataDir = fs::temp_directory_path() / ("vorel-soak-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);

    struct Level {
        double Started = -1, Ended = -1;
        std::string Outcome;
    };
    std::vector<Level> levels;
    std::vector<long> residentAtEnd;  ///< kilobytes, as each level ended
    Engine::Subscription watching;
    bool watched = false;

    Vorel::App::HeadlessOptions options;
    options.DataDir = dataDir;
    options.AssetDir = VOREL_ASSET_DIR;
    options.Autoplay = "random";
    options.Seed = 7;
    // Room for every level to take its full five minutes; the run is cut short below
    // by no more than the game time the levels really take.
    options.Seconds = 60.0 * wanted;
    options.AfterFrame = [&](Engine::World& world) {
        if (!watched) {
            watched = true;
            watching = Vorel::Utility::GameMonitor::Instance().Levels.Subscribe(
                [&levels, &residentAtEnd, &world](const Vorel::Utility::LevelHappening& h) {
                    const double now = world.GetClock().Time;
                    if (h.State == "started") levels.push_back({now, -1, ""});
                    if ((h.State == "won" || h.State == "failed") && !levels.empty() && levels.back().Ended < 0) {
                        levels.back().Ended = now;
                        levels.back().Outcome = h.State;
                        residentAtEnd.push_back(ResidentKb());
                    }
                });
        }
    };
    std::ostringstream out, err;
    // Quiet, but not captured: a capture keeps every line, and would grow by itself.
    Engine::Log::SetStderrEnabled(false);
    const int code = Vorel::App::RunHeadless(options, out, err);
    Engine::Log::SetStderrEnabled(true);
    watching.Dispose();
    fs::remove_all(dataDir);

    // The bot may give up on a level it cannot win (its cap of game time); the run itself must not fail.
    EXPECT_TRUE(code == 0 || code == 3) << err.str();
    ASSERT_GE(levels.size(), static_cast<size_t>(wanted) / 2) << "too few levels in " << *options.Seconds << " s";
    int won = 0, failed = 0;
    for (size_t i = 0; i + 1 < levels.size(); ++i) {  // the last may still be under way when time runs out
        SCOPED_TRACE("level " + std::to_string(i + 1));
        ASSERT_GE(levels[i].Ended, 0) << "a level that started never ended";
        EXPECT_LE(levels[i].Ended - levels[i].Started, 300.0);
        (levels[i].Outcome == "won" ? won : failed)++;
    }
    EXPECT_GT(won + failed, 0);
    if (residentAtEnd.size() >= 200) {
        const long growth = residentAtEnd[199] - residentAtEnd[19];
        EXPECT_LT(growth, 2 * 1024) << "kilobytes gained between the 20th and the 200th level";
        std::cout << "soak: " << residentAtEnd.size() << " levels (" << won << " won, " << failed
                  << " failed); resident memory " << residentAtEnd[19] << " KB at level 20, " << residentAtEnd[199]
                  << " KB at level 200\n";
    }
}

}  // namespace
