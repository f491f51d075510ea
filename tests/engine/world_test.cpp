#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/frame/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace EngineTest {
namespace {

/// Notes which world was current when its object was destroyed.
class CurrentAtDestroy : public Engine::Component {
public:
    explicit CurrentAtDestroy(const Engine::World** seen) : _seen(seen) {}
    void OnDestroy() override { *_seen = Engine::World::HasCurrent() ? &Engine::World::Current() : nullptr; }

private:
    const Engine::World** _seen;
};

/// Moves its object along z at a steady speed each frame, as the gem runs down the track.
class Runner : public Engine::Component {
public:
    float Speed = 8;  ///< units per second
    int FixedSteps = 0;
    void Update() override { GetTransform().Translate({0, 0, Speed * Engine::Time::DeltaTime()}); }
    void FixedUpdate() override { ++FixedSteps; }
};

/// Counts the trigger contacts of its object.
class TriggerCount : public Engine::Component {
public:
    int Enters = 0;
    int Exits = 0;
    void OnTriggerEnter(Engine::Collider&) override { ++Enters; }
    void OnTriggerExit(Engine::Collider&) override { ++Exits; }
};

struct DestroyOrder {
    const char* Name;
    std::array<int, 3> Worlds;  ///< indices in the order of creation, destroyed left to right
};

// Every order of three worlds: nested lifetimes, the oldest first, the middle one first...
const DestroyOrder c_orders[] = {
    {"nested, the newest first", {2, 1, 0}}, {"the oldest first", {0, 1, 2}},
    {"the middle, then the oldest", {1, 0, 2}}, {"the middle, then the newest", {1, 2, 0}},
    {"the oldest, then the newest", {0, 2, 1}}, {"the newest, then the oldest", {2, 0, 1}},
};

TEST(WorldTest, DestroyingWorldsInAnyOrderLeavesTheNewestLiveOneCurrent) {
    for (const DestroyOrder& order : c_orders) {
        SCOPED_TRACE(order.Name);
        ASSERT_FALSE(Engine::World::HasCurrent());
        std::array<std::unique_ptr<Engine::World>, 3> worlds;
        std::array<const Engine::World*, 3> seenAtDestroy{};
        for (int i = 0; i < 3; ++i) {
            worlds[i] = std::make_unique<Engine::World>();
            EXPECT_EQ(&Engine::World::Current(), worlds[i].get());
            worlds[i]->GetScene().CreateObject("content").AddComponent<CurrentAtDestroy>(&seenAtDestroy[i]);
        }
        for (int gone : order.Worlds) {
            const Engine::World* dying = worlds[gone].get();
            worlds[gone].reset();
            EXPECT_EQ(seenAtDestroy[gone], dying) << "world " << gone << "'s content saw another world as current";
            const Engine::World* newestLive = nullptr;
            for (auto& w : worlds) {
                if (w) newestLive = w.get();
            }
            ASSERT_EQ(Engine::World::HasCurrent(), newestLive != nullptr) << "after world " << gone;
            if (newestLive) {
                EXPECT_EQ(&Engine::World::Current(), newestLive) << "after world " << gone;
            }
        }
        EXPECT_THROW(Engine::World::Current(), std::logic_error);
    }
}

TEST(WorldTest, ALongFrameCountsAsTheLongestFrameSoNothingJumps) {
    constexpr float c_step = 1.0f / 60.0f;
    constexpr float c_third = 1.0f / 3.0f;
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* Name;
        float Delta;       ///< what the loop says the frame took
        float Counted;     ///< what the game's clock takes it for
        int FixedSteps;    ///< physics steps the frame runs (at most 8)
    } cases[] = {
        {"one step", c_step, c_step, 1},
        {"a tenth of a second", 0.1f, 0.1f, 6},
        {"a third of a second", c_third, c_third, 8},
        {"a stall of five seconds", 5.0f, c_third, 8},
        {"a window hidden for an hour", 3600.0f, c_third, 8},
        {"an endless frame", inf, c_third, 8},
        {"a frame time that is not a number", std::nanf(""), c_third, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine::World world({.FixedDeltaTime = c_step});
        auto& runner = world.GetScene().CreateObject("gem").AddComponent<Runner>();
        world.Step(c_step);  // the first frame, in which the runner starts
        const float before = runner.GetTransform().Position().z;
        const int stepsBefore = runner.FixedSteps;
        world.Step(c.Delta);
        EXPECT_FLOAT_EQ(world.GetClock().UnscaledDeltaTime, c.Counted);
        EXPECT_FLOAT_EQ(world.GetClock().DeltaTime, c.Counted);
        EXPECT_DOUBLE_EQ(world.GetClock().Time, double(c_step) + double(c.Counted));
        // At the track's 8 units a second: under three units in the frame, not forty for a stall of five seconds.
        EXPECT_NEAR(runner.GetTransform().Position().z - before, 8 * c.Counted, 1e-4);
        EXPECT_EQ(runner.FixedSteps - stepsBefore, c.FixedSteps);
        world.Step(c_step);  // and the frame after is an ordinary one
        EXPECT_FLOAT_EQ(world.GetClock().DeltaTime, c_step);
    }
}

TEST(WorldTest, AStalledFrameStillMeetsTheGateAhead) {
    Engine::RegisterPhysicsTypes();
    Engine::World world({.FixedDeltaTime = 1.0f / 60.0f});
    Engine::Scene& scene = world.GetScene();
    Engine::GameObject& gate = scene.CreateObject("Gate");
    gate.GetTransform().SetPosition({0, 0, 1.5f});
    auto& box = gate.AddComponent<Engine::BoxCollider>();
    box.Size = {4, 3, 1};
    box.IsTrigger = true;
    auto& entered = gate.AddComponent<TriggerCount>();
    Engine::GameObject& gem = scene.CreateObject("Gem");
    gem.AddComponent<Engine::SphereCollider>().Radius = 0.4f;
    auto& body = gem.AddComponent<Engine::RigidBody>();
    body.IsKinematic = true;
    body.UseGravity = false;
    gem.AddComponent<Runner>();
    world.Step(1.0f / 60.0f);
    world.Step(5.0f);  // the stall: the gem moves 2.7 units, past the whole gate
    world.Run(2, 1.0f / 60.0f);
    EXPECT_NEAR(gem.GetTransform().Position().z, 8.0f * (3.0f / 60.0f + 1.0f / 3.0f), 1e-4);
    EXPECT_EQ(entered.Enters, 1) << "the gem jumped over the gate";
    EXPECT_EQ(entered.Exits, 1);
}

TEST(WorldTest, ACoarseFixedStepIsNeverCutShort) {
    // A headless run of half-second frames: each frame is one whole fixed step, longer than the clamp.
    Engine::World world({.FixedDeltaTime = 0.5f});
    auto& runner = world.GetScene().CreateObject("gem").AddComponent<Runner>();
    world.Step(0.5f);  // the first frame, in which the runner starts
    const int stepsBefore = runner.FixedSteps;
    world.Run(4, 0.5f);
    EXPECT_DOUBLE_EQ(world.GetClock().Time, 2.5);
    EXPECT_EQ(runner.FixedSteps - stepsBefore, 4);
    EXPECT_FLOAT_EQ(world.MaxDeltaTime(), 0.5f);
    world.Step(30.0f);
    EXPECT_FLOAT_EQ(world.GetClock().DeltaTime, 0.5f);
}

}  // namespace
}  // namespace EngineTest
