// How much faster than real time the game simulates a whole level headless: the
// runner loads the main scene and the bot plays one level through the finger input,
// from the first touch to the claimed sale. The figure is game seconds per wall
// second, the ratio against playing it in real time (goal: at least 500).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/BotLevel.h"

namespace {

void PlayLevel(benchmark::State& state, const std::string& level) {
    double gameSeconds = 0, played = 0, wall = 0;
    for (auto _ : state) {
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        VorelBench::PlayLevel(level, [&gameSeconds](Engine::World& world) { gameSeconds = world.GetClock().Time; },
                              error);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!error.empty()) state.SkipWithError(error.c_str());
        played += gameSeconds;
    }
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
