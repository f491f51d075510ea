#pragma once
// The bot playing one level of the game headless, as the benchmarks that measure
// a whole level run it: from a fresh data folder of this process (removed after),
// with the log kept out of what is measured.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "app/Runner.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"

namespace VorelBench {

/// "levelNN.json" of level `number`.
inline std::string LevelFile(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.json", number);
    return name;
}

/// Plays `level` (a file name under the assets' levels) with the good bot, calling
/// `afterFrame` after each frame. Returns the runner's exit code; on a failure
/// `error` says why.
inline int PlayLevel(const std::string& level, std::function<void(Engine::World&)> afterFrame, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path dataDir = fs::temp_directory_path() / ("vorel-bench-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    Vorel::App::HeadlessOptions options;
    options.AssetDir = VOREL_ASSET_DIR;
    options.DataDir = dataDir;
    options.DebugLevel = fs::path(VOREL_ASSET_DIR) / "levels" / level;
    options.Autoplay = "good";
    options.Levels = 1;
    options.AfterFrame = std::move(afterFrame);
    Engine::LogCapture quiet;
    std::ostringstream out, err;
    const int code = Vorel::App::RunHeadless(options, out, err);
    if (code != 0) error = "the level did not finish: " + err.str();
    fs::remove_all(dataDir);
    return code;
}

}  // namespace VorelBench
