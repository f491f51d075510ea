// What drawing costs the CPU, on the null device (no GPU): the bot plays each
// level headless and, after every frame, the scene renderer draws it. Per level:
// the busiest frame's draw calls (goal: at most 60), the frames whose second draw
// of the same state sent a mesh (goal: none, a frame where nothing changed sends
// nothing), and the renderer's time per frame (scene walk, culling, sorting,
// packing the draws) against the simulation's time per frame in the same run
// (goal: a ratio of at most 2), both in CPU time of the thread. A second benchmark
// draws every tenth frame of each level with the GL device on the offscreen context
// at 1080x1920, and reports the wall time per drawn frame until the GPU (llvmpipe
// here) has finished it, with the machine's load at the end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include <time.h>

#include "bench/BotLevel.h"
#include "engine/render/SceneRenderer.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/render/gpu/GlDevice.h"
#include "engine/render/gpu/NullDevice.h"

namespace {

using Clock = std::chrono::steady_clock;

/// Seconds of CPU this thread has run: on a shared machine the process loses its core
/// now and then, and wall time would count those gaps against whichever side was
/// running. A reading costs about a microsecond, which falls on the renderer's side.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

struct LevelFigures {
    double SimulationSeconds = 0;
    double RenderSeconds = 0;
    long Frames = 0;
    int MostDrawCalls = 0;
    int MostObjects = 0;
    int UploadsOnRedraw = 0;  ///< frames whose second draw of the same state sent a mesh
    int MeshUploads = 0;
};

/// The machine's load average over the last minute, or -1 where it cannot be read.
double LoadAverage() {
    std::ifstream file("/proc/loadavg");
    double load = -1;
    file >> load;
    return file ? load : -1;
}

LevelFigures Play(const std::string& level, std::string& error) {
    Engine::Gpu::NullDevice device;
    Engine::SceneRenderer renderer(device, std::string(VOREL_ASSET_DIR) + "/shaders");
    if (!renderer.IsReady()) error = renderer.Error();
    LevelFigures f;
    const Engine::Viewport viewport{1080, 1920, {}};
    auto afterFrame = [&](Engine::World& world) {
        device.ClearRecord();
        const double start = ThreadSeconds();
        const Engine::FrameStats stats = renderer.Draw(world, viewport);
        f.RenderSeconds += ThreadSeconds() - start;
        f.MostDrawCalls = std::max(f.MostDrawCalls, stats.DrawCalls);
        f.MostObjects = std::max(f.MostObjects, stats.Objects);
        f.MeshUploads += stats.MeshUploads;
        ++f.Frames;
        // Nothing moved between the two draws, so the second must send no mesh.
        device.ClearRecord();
        if (renderer.Draw(world, viewport).MeshUploads != 0) ++f.UploadsOnRedraw;
    };
    const double start = ThreadSeconds();
    VorelBench::PlayLevel(level, afterFrame, error);
    const double run = ThreadSeconds() - start;
    // The redraws took about as long as the measured draws: both come off the run's time.
    f.SimulationSeconds = run - 2 * f.RenderSeconds;
    return f;
}

void BM_DrawLevel(benchmark::State& state) {
    LevelFigures f;
    for (auto _ : state) {
        std::string error;
        f = Play(VorelBench::LevelFile(int(state.range(0))), error);
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
    const double frames = double(std::max(f.Frames, 1L));
    state.counters["draw_calls_max"] = f.MostDrawCalls;
    state.counters["objects_max"] = f.MostObjects;
    state.counters["uploads_on_redraw"] = f.UploadsOnRedraw;
    state.counters["mesh_uploads"] = f.MeshUploads;
    state.counters["render_us_per_frame"] = 1e6 * f.RenderSeconds / frames;
    state.counters["sim_us_per_frame"] = 1e6 * f.SimulationSeconds / frames;
    state.counters["render_over_sim"] = f.RenderSeconds / std::max(f.SimulationSeconds, 1e-9);
}

/// Every tenth frame drawn with GL at 1080x1920 and waited for.
void BM_DrawLevelGl(benchmark::State& state) {
    double seconds = 0;
    long drawn = 0;
    for (auto _ : state) {
        auto context = Engine::Platform::OffscreenContext::Create({1080, 1920});
        Engine::Gpu::GlDevice device(context->Framebuffer());
        Engine::SceneRenderer renderer(device, std::string(VOREL_ASSET_DIR) + "/shaders");
        std::string error = renderer.IsReady() ? "" : renderer.Error();
        long frame = 0;
        VorelBench::PlayLevel(VorelBench::LevelFile(int(state.range(0))), [&](Engine::World& world) {
            if (frame++ % 10 != 0) return;
            const auto start = Clock::now();
            renderer.Draw(world, {1080, 1920, {}});
            context->Present();
            seconds += std::chrono::duration<double>(Clock::now() - start).count();
            ++drawn;
        }, error);
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
    state.counters["gl_ms_per_frame"] = 1e3 * seconds / double(std::max(drawn, 1L));
    state.counters["frames_drawn"] = double(drawn);
    // llvmpipe draws on threads of its own: the machine's load says how much of it had cores.
    state.counters["load_average"] = LoadAverage();
}

}  // namespace

BENCHMARK(BM_DrawLevelGl)->DenseRange(1, 20)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DrawLevel)->DenseRange(1, 20)->Unit(benchmark::kMillisecond)->Iterations(1);
