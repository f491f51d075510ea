#include "engine/frame/World.h"

#include <stdexcept>

namespace Engine {
namespace {
World* g_current = nullptr;
}

World::World(WorldOptions options) : _previous(g_current), _options(options), _random(options.Seed) {
    _clock.FixedDeltaTime = options.FixedDeltaTime;
    g_current = this;
}

World::~World() {
    // Destroy the level content while this world is still current, so destruction
    // callbacks that reach for timers or the clock find this world.
    while (!_scene.Roots().empty()) _scene.DestroyImmediate(*_scene.Roots().back());
    g_current = _previous;
}

World& World::Current() {
    if (!g_current) throw std::logic_error("no world is running");
    return *g_current;
}

bool World::HasCurrent() { return g_current != nullptr; }

int World::NextSystemKey() {
    static int next = 0;
    return next++;
}

void World::AddHook(Phase phase, std::function<void()> hook) {
    _hooks[static_cast<int>(phase)].push_back(std::move(hook));
}

void World::RunHooks(Phase phase) {
    auto& hooks = _hooks[static_cast<int>(phase)];
    for (size_t i = 0; i < hooks.size(); ++i) hooks[i]();
}

void World::Step(float unscaledDelta) {
    _clock.BeginFrame(unscaledDelta);
    // Timers started in this frame's steps count from this frame's time, not the last one's.
    _scheduler.BeginFrame(_clock.Time);

    _fixedAccumulator += _clock.DeltaTime;
    int steps = 0;
    // A small tolerance keeps a frame of exactly one fixed step from rounding to none.
    while (_fixedAccumulator + 1e-7 >= _clock.FixedDeltaTime && steps < _options.MaxFixedStepsPerFrame) {
        _fixedAccumulator -= _clock.FixedDeltaTime;
        ++steps;
        _scene.RunFixedUpdates();
        RunHooks(Phase::FixedStep);
    }
    if (steps == _options.MaxFixedStepsPerFrame) _fixedAccumulator = 0;

    RunHooks(Phase::Input);
    _scene.RunUpdates();
    RunHooks(Phase::AfterUpdate);
    _scheduler.Tick(_clock.Time);
    RunHooks(Phase::Tweens);
    _scene.RunLateUpdates();
    RunHooks(Phase::Render);
    RunHooks(Phase::EndOfFrame);
    _scene.FlushDestroyed();
}

void World::Run(int frames, float delta) {
    for (int i = 0; i < frames; ++i) Step(delta);
}

}  // namespace Engine
