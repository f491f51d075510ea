#include "engine/frame/World.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Engine {
namespace {
// Oldest first; the last is current. A list and not a link from each world to the
// one before it: worlds die in any order, and a link would outlive its target.
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}

// The last of LiveWorlds, kept apart so that the facades read one pointer.
World* g_current = nullptr;

void FollowNewest() { g_current = LiveWorlds().empty() ? nullptr : LiveWorlds().back(); }
}  // namespace

World::Registration::Registration(World& world) : _world(world) {
    LiveWorlds().push_back(&world);
    FollowNewest();
}

World::Registration::~Registration() {
    std::erase(LiveWorlds(), &_world);
    FollowNewest();
}

void World::Registration::MakeCurrent() {
    std::vector<World*>& live = LiveWorlds();
    std::erase(live, &_world);
    live.push_back(&_world);
    FollowNewest();
}

World::World(WorldOptions options) : _registration(*this), _options(options), _random(options.Seed) {
    _clock.FixedDeltaTime = options.FixedDeltaTime;
}

World::~World() {
    // An older world may die while a newer one is current. Its level content and its
    // systems go while it is current, so destruction callbacks that reach for timers,
    // routines or the clock find the world they belong to.
    _registration.MakeCurrent();
    while (!_scene.Roots().empty()) _scene.DestroyImmediate(*_scene.Roots().back());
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

float World::MaxDeltaTime() const { return std::max(_options.MaxDeltaTime, _clock.FixedDeltaTime); }

void World::Step(float unscaledDelta) {
    // Not a number counts as the longest frame too: it would poison every clock after it.
    _clock.BeginFrame(unscaledDelta <= MaxDeltaTime() ? unscaledDelta : MaxDeltaTime());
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
