// What the UI costs to draw, on the null device: the bot plays each level headless
// and after every frame the scene renderer and the UI renderer draw it, as the
// window does. Per level: the busiest frame's UI draw calls (goal: at most 10), the
// busiest whole frame's draw calls, world and UI together (goal: at most 60), and
// the UI renderer's time per frame (the canvas walk, layout of texts, packing the
// stream) against the simulation's time per frame in the same run.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/Runner.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gpu/NullDevice.h"
#include "engine/render/ui/UiRenderer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path c_dataDir = fs::temp_directory_path() / ("vorel-ui-bench-" + std::to_string(::getpid()));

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
        char level[32];
        std::snprintf(level, sizeof level, "level%02d.json", int(state.range(0)));
        fs::remove_all(c_dataDir);
        Vorel::App::HeadlessOptions options;
        options.AssetDir = VOREL_ASSET_DIR;
        options.DataDir = c_dataDir;
        options.DebugLevel = fs::path(VOREL_ASSET_DIR) / "levels" / level;
        options.Autoplay = "good";
        options.Levels = 1;
        options.AfterFrame = [&](Engine::World& w) {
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
        Engine::LogCapture quiet;
        std::ostringstream out, err;
        const auto start = Clock::now();
        if (Vorel::App::RunHeadless(options, out, err) != 0) state.SkipWithError(err.str().c_str());
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        fs::remove_all(c_dataDir);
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
