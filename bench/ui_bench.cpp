// What the UI costs to draw, on the null device: the bot plays each level headless
// and after every frame the scene renderer and the UI renderer draw it, as the
// window does. Per level: the busiest frame's UI draw calls (goal: at most 10), the
// busiest whole frame's draw calls, world and UI together (goal: at most 60), and
// the UI renderer's time per frame (the canvas walk, layout of texts, packing the
// stream) against the simulation's time per frame in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bench/BotLevel.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gpu/NullDevice.h"
#include "engine/render/ui/UiRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_DrawLevelUi(benchmark::State& state) {
    int mostUi = 0, mostFrame = 0, mostGraphics = 0;
    long frames = 0;
    double uiSeconds = 0, worldSeconds = 0, wall = 0;
    for (auto _ : state) {
        Engine::Gpu::NullDevice device;
        const std::string shaders = std::string(VOREL_ASSET_DIR) + "/shaders";
        Engine::SceneRenderer world(device, shaders);
        Engine::UiRenderer ui(device, shaders);
        ui.UseFont(world.Texts());
        if (!world.IsReady() || !ui.IsReady()) state.SkipWithError((world.Error() + ui.Error()).c_str());
        auto afterFrame = [&](Engine::World& w) {
            device.ClearRecord();
            const auto start = Clock::now();
            const Engine::FrameStats scene = world.Draw(w, {1080, 1920, {}});
            const auto middle = Clock::now();
            const Engine::UiFrameStats drawn = ui.Draw(w, {1080, 1920, {}});
            uiSeconds += std::chrono::duration<double>(Clock::now() - middle).count();
            worldSeconds += std::chrono::duration<double>(middle - start).count();
            mostUi = std::max(mostUi, drawn.DrawCalls);
            mostFrame = std::max(mostFrame, scene.DrawCalls + drawn.DrawCalls);
            mostGraphics = std::max(mostGraphics, drawn.Graphics);
            ++frames;
        };
        std::string error;
        const auto start = Clock::now();
        VorelBench::PlayLevel(VorelBench::LevelFile(int(state.range(0))), afterFrame, error);
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
    const double simulation = wall - uiSeconds - worldSeconds;
    const double perFrame = 1e6 / double(std::max(frames, 1L));
    state.counters["ui_draw_calls_max"] = mostUi;
    state.counters["frame_draw_calls_max"] = mostFrame;
    state.counters["ui_graphics_max"] = mostGraphics;
    state.counters["ui_us_per_frame"] = uiSeconds * perFrame;
    state.counters["sim_us_per_frame"] = simulation * perFrame;
    state.counters["ui_over_sim"] = uiSeconds / std::max(simulation, 1e-9);
}

}  // namespace

BENCHMARK(BM_DrawLevelUi)->DenseRange(1, 20)->Unit(benchmark::kMillisecond)->Iterations(1);
