#include <filesystem>
#include <sstream>

#include "app/Runner.h"
#include "engine/log/Log.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzScratch.h"

namespace Vorel::Fuzz {

namespace {

/// Game seconds played: the splash, the bot's tap that starts the level and a few
/// seconds on the track, through its first gates and pickups.
constexpr double c_secondsPlayed = 7;

}  // namespace

int FuzzLevelPlay(const uint8_t* data, size_t size) {
    Engine::LogCapture quiet;
    // A new player each time: the same input must play the same way on its own.
    FuzzScratch::Clear();
    const auto dataDir = FuzzScratch::Folder() / "player";
    App::HeadlessOptions options;
    options.DebugLevel = FuzzScratch::Write("level.json", data, size);
    options.DataDir = dataDir;
    options.AssetDir = VOREL_ASSET_DIR;
    options.Seconds = c_secondsPlayed;
    options.Autoplay = "random";
    options.Seed = 1;
    options.Taps.clear();
    std::ostringstream out, err;
    const int code = App::RunHeadless(options, out, err);
    // 0: played; 1: the level was refused with its reasons. Nothing else is an answer.
    if (code != 0 && code != 1) Broken("level_play", "a level run ends with an exit code that is neither played nor refused");
    if (code == 1 && quiet.Texts(Engine::LogLevel::Error).empty())
        Broken("level_play", "a refused level names no reason");
    return 0;
}

}  // namespace Vorel::Fuzz
