#pragma once
// A running game world: the scene, its clock and the systems the frame loop
// steps. One world is current at a time; the static facades (Time, Timers,
// Tweens, ...) act on it. Tests make a world of their own per case.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/frame/Clock.h"
#include "engine/frame/Random.h"
#include "engine/reactive/Scheduler.h"

namespace Engine {

/// A system of the engine that a world owns (routines, tweens, input, ...). It is
/// created on first use with the world, and plugs itself into frame phases
/// through World::AddHook in its constructor.
class ISystem {
public:
    virtual ~ISystem() = default;
};

struct WorldOptions {
    uint64_t Seed = 0;
    float FixedDeltaTime = 1.0f / 60.0f;  ///< seconds of game time per fixed step
    int MaxFixedStepsPerFrame = 8;        ///< a long frame drops steps beyond this
    /// Seconds a frame may stand for, never less than one fixed step: a longer frame (a
    /// stall, a window out of sight) counts as this long, as in the common engines, so
    /// that the game slows for a moment rather than moving everything in one jump.
    float MaxDeltaTime = 1.0f / 3.0f;
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world the facades act on: the most recently created one still alive, or
    /// the one being destroyed, from the start of its destructor to the end of it.
    static World& Current();
    /// Whether any world is alive.
    static bool HasCurrent();

    Scene& GetScene() { return _scene; }
    Clock& GetClock() { return _clock; }
    Scheduler& Timers() { return _scheduler; }
    Engine::Random& GetRandom() { return _random; }

    /// The world's system of type T, made on first use as T(World&).
    template <class T>
    T& Get() {
        static const int key = NextSystemKey();
        const auto index = static_cast<size_t>(key);
        if (index < _systems.size() && _systems[index]) return static_cast<T&>(*_systems[index]);
        // Made before it is stored: a constructor that asks for another system may grow the list.
        auto made = std::make_unique<T>(*this);
        T& system = *made;
        if (index >= _systems.size()) _systems.resize(index + 1);
        _systems[index] = std::move(made);
        return system;
    }

    /// Runs one frame of `unscaledDelta` seconds (at most the options' MaxDeltaTime, or
    /// one fixed step if that is longer), in this order: fixed steps
    /// (fixed updates, physics, trigger callbacks); input; first-frame and per-frame
    /// steps; routines resuming after a frame or a wait; timers and per-frame
    /// streams; tweens; late per-frame steps; render; routines waiting for the end
    /// of the frame; destroyed objects removed.
    void Step(float unscaledDelta);
    /// The longest frame Step takes, in seconds: a longer one counts as this long.
    float MaxDeltaTime() const;
    /// Runs `frames` frames of `delta` seconds each.
    void Run(int frames, float delta);

    /// Systems outside the core plug into a phase of the frame through hooks,
    /// called in the order they were added.
    enum class Phase { FixedStep, Input, AfterUpdate, Tweens, Render, EndOfFrame, Count };
    void AddHook(Phase phase, std::function<void()> hook);

private:
    /// This world's place on the list of live worlds, from construction to the very
    /// end of its teardown.
    class Registration {
    public:
        /// Adds `world` as the newest live world, and so the current one.
        explicit Registration(World& world);
        /// Takes the world off the list; the newest world still alive becomes current.
        ~Registration();
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        /// Makes the world current again for its own teardown.
        void MakeCurrent();

    private:
        World& _world;
    };

    static int NextSystemKey();
    void RunHooks(Phase phase);

    Registration _registration;  // first, so the world stays current while every other member is destroyed
    WorldOptions _options;
    Clock _clock;
    Engine::Random _random;
    Scheduler _scheduler;
    std::deque<std::function<void()>> _hooks[static_cast<int>(Phase::Count)];  // grows safely while hooks run
    std::vector<std::unique_ptr<ISystem>> _systems;
    double _fixedAccumulator = 0;
    Scene _scene;  // last, so it is destroyed first, while the systems still exist
};

/// Frame time of the current world.
struct Time {
    static float DeltaTime() { return World::Current().GetClock().DeltaTime; }
    static float UnscaledDeltaTime() { return World::Current().GetClock().UnscaledDeltaTime; }
    static double Now() { return World::Current().GetClock().Time; }
    static float TimeScale() { return World::Current().GetClock().TimeScale; }
    static void SetTimeScale(float scale) { World::Current().GetClock().TimeScale = scale; }
    static long FrameCount() { return World::Current().GetClock().FrameCount; }
    static float FixedDeltaTime() { return World::Current().GetClock().FixedDeltaTime; }
};

}  // namespace Engine
