// The looks of every gate and pickup as a level places them: the painted parts of
// a booth take the colour the level gives its gate, a value pickup shows its worth
// and whether it is a gain or a loss, an accessory gate's halves show models of what
// they offer, every mesh the prefabs name is made, and the
// pickups' floating models move while the triggers the gem meets stay where the
// level put them.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "HeadlessRun.h"
#include "Models/ValueLook.h"
#include "Models/Upgrade/PaintUpgrade.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/spline/SplinePositioner.h"
#include "engine/ui/Text3D.h"

namespace {

namespace fs = std::filesystem;
using Engine::GameObject;
using Vorel::Models::Upgrade::PaintUpgrade;

/// The object the level placed under `name` (every placed prefab has a positioner).
GameObject& Placed(Engine::Scene& scene, const std::string& name) {
    for (auto* p : scene.FindObjectsOfType<Engine::SplinePositioner>())
        if (p->Owner().Name == name) return p->Owner();
    throw std::runtime_error("the level has no " + name);
}

const Engine::Material& Drawn(const GameObject& root, const std::string& path) {
    const GameObject* part = root.FindChild(path);
    if (!part) throw std::runtime_error(root.Name + " has no " + path);
    const auto* material = part->GetComponent<Engine::Renderer>()->DrawnMaterial();
    if (!material) throw std::runtime_error(root.Name + "/" + path + " draws no material");
    return *material;
}

class LooksTest : public ::testing::Test {
protected:
    ~LooksTest() override { fs::remove_all(dataDir); }

    /// Plays the looks level for a second without starting it, `check` called after each frame.
    void Run(std::function<void(Engine::World&, long)> check) {
        fs::create_directories(dataDir);
        Vorel::App::HeadlessOptions options;
        options.DebugLevel = fs::path(VOREL_TEST_DATA_DIR) / "looks.json";
        options.Taps.clear();
        options.AfterFrame = [&](Engine::World& world) { check(world, world.GetClock().FrameCount); };
        Vorel::Testing::RunTranscript(std::move(options), dataDir, 1);
    }

    fs::path dataDir = fs::temp_directory_path() / ("vorel-looks-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(LooksTest, BoothsArePaintedInTheirGatesColourAndValuesShowTheirWorth) {
    bool checked = false;
    Run([&](Engine::World& world, long frame) {
        if (frame != 10) return;
        checked = true;
        Engine::Scene& scene = world.GetScene();
        for (const char* name : {"Paint Left", "Paint Right"}) {
            SCOPED_TRACE(name);
            GameObject& booth = Placed(scene, name);
            const Engine::Rgba paint = booth.GetComponent<PaintUpgrade>()->SprayColor();
            for (const char* part : {"Housing", "Stripe", "Curtain"})
                EXPECT_EQ(Drawn(booth, part).GetColor("_BaseColor"), paint) << part;
            const float opacity = Drawn(booth, "Curtain").GetFloat("_Opacity");
            EXPECT_GT(opacity, 0.0f);
            EXPECT_LT(opacity, 1.0f) << "the curtain is see-through";
        }
        EXPECT_NE(Placed(scene, "Paint Left").GetComponent<PaintUpgrade>()->SprayColor(),
                  Placed(scene, "Paint Right").GetComponent<PaintUpgrade>()->SprayColor())
            << "the level's colours, not the prefab's";

        struct Case {
            const char* Name;
            const char* Label;
            bool Loss;
        } values[] = {{"Value Gain", "+25", false}, {"Value Loss", "-30", true}};
        for (const auto& c : values) {
            SCOPED_TRACE(c.Name);
            GameObject& pickup = Placed(scene, c.Name);
            const auto* look = pickup.GetComponent<Vorel::Models::ValueLook>();
            ASSERT_NE(look, nullptr);
            EXPECT_EQ(look->Label->Value, c.Label);
            EXPECT_EQ(Drawn(pickup, "Float/Turn/Coin").GetColor("_BaseColor"), c.Loss ? look->LossColor : look->GainColor);
        }
        EXPECT_EQ(Placed(scene, "Door").GetComponentInChildren<Engine::Text3D>()->Value, "-20");
        // The accessory gate offers a ring on the left and a necklace on the right: each half shows its own.
        GameObject& accessory = Placed(scene, "Accessory Gate");
        for (const char* model : {"Left Icon/RING", "Right Icon/NECKLACE"})
            EXPECT_TRUE(accessory.FindChild(model)->ActiveSelf()) << model;
        for (const char* model : {"Left Icon/NECKLACE", "Left Icon/BRACELET", "Right Icon/RING", "Right Icon/BRACELET"})
            EXPECT_FALSE(accessory.FindChild(model)->ActiveSelf()) << model;

        int shapes = 0;
        for (auto* filter : scene.FindObjectsOfType<Engine::MeshFilter>()) {
            if (filter->Shape.Empty()) continue;
            ++shapes;
            EXPECT_NE(filter->GetMesh(), nullptr) << filter->Owner().Path();
        }
        EXPECT_GT(shapes, 100);
    });
    EXPECT_TRUE(checked);
}

TEST_F(LooksTest, PickupsFloatWhileTheirTriggersStayPut) {
    const char* const pickups[] = {"Carat", "Value Gain", "Value Loss", "Hazard"};
    std::map<std::string, Engine::Vec3> roots, floats;
    int frames = 0;
    Run([&](Engine::World& world, long frame) {
        if (frame != 10 && frame != 40) return;
        ++frames;
        for (const char* name : pickups) {
            SCOPED_TRACE(name);
            GameObject& pickup = Placed(world.GetScene(), name);
            const Engine::Vec3 root = pickup.GetTransform().Position();
            const Engine::Vec3 model = pickup.FindChild("Float")->GetTransform().Position();
            if (frame == 10) {
                roots[name] = root, floats[name] = model;
                continue;
            }
            EXPECT_EQ(root, roots[name]) << "the trigger's object moved";
            EXPECT_GT(std::abs(model.y - floats[name].y), 1e-3f) << "the model did not bob";
            EXPECT_NEAR(model.x, floats[name].x, 1e-5f);
            EXPECT_NEAR(model.z, floats[name].z, 1e-5f);
        }
    });
    EXPECT_EQ(frames, 2);
}

}  // namespace
