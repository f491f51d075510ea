// How much faster than real time the game simulates a whole level headless: the
// runner loads the main scene and the bot plays one level through the finger input,
// from the first touch to the claimed sale. The figure is game seconds per wall
// second, the ratio against playing it in real time (goal: at least 500).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/Runner.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"

namespace {

namespace fs = std::filesystem;

void PlayLevel(benchmark::State& state, const std::string& level) {
    const fs::path dataDir = fs::temp_directory_path() / ("vorel-level-bench-" + std::to_string(::getpid()));
    Vorel::App::HeadlessOptions options;
    options.AssetDir = VOREL_ASSET_DIR;
    options.DataDir = dataDir;
    options.DebugLevel = fs::path(VOREL_ASSET_DIR) / "levels" / level;
    options.Autoplay = "good";
    options.Levels = 1;
    double gameSeconds = 0;
    options.AfterFrame = [&gameSeconds](Engine::World& world) { gameSeconds = world.GetClock().Time; };
    Engine::LogCapture quiet;  // the log lines of a level are not what is measured
    double played = 0, wall = 0;
    for (auto _ : state) {
        fs::remove_all(dataDir);
        std::ostringstream out, err;
        const auto start = std::chrono::steady_clock::now();
        const int code = Vorel::App::RunHeadless(options, out, err);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (code != 0) state.SkipWithError(("the level did not finish: " + err.str()).c_str());
        played += gameSeconds;
    }
    fs::remove_all(dataDir);
    state.counters["game_s"] = benchmark::Counter(played / static_cast<double>(state.iterations()));
    state.counters["game_s_per_wall_s"] = benchmark::Counter(played / wall);
}

void BM_FirstLevel(benchmark::State& state) { PlayLevel(state, "level01.json"); }
void BM_MixedLevel(benchmark::State& state) { PlayLevel(state, "level14.json"); }
void BM_LastLevel(benchmark::State& state) { PlayLevel(state, "level20.json"); }

}  // namespace

BENCHMARK(BM_FirstLevel)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MixedLevel)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LastLevel)->Unit(benchmark::kMillisecond)->Iterations(5);
