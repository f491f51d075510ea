#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/frame/World.h"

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

}  // namespace
}  // namespace EngineTest
