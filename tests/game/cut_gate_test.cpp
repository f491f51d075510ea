// The cut gate frame by frame: the lines and the slow-down at the entry, the live
// lines following the gem, the stop, the score and the release around the cut,
// the turn of a gem that was not cut, and the cut-complete zone. Each case builds
// its own small track: a floor, a gem whose model is a box with one vertical cut
// plane per gate 0.25 to its right, and gates read from documents whose beam
// falls straight down 0.25 right of the track's middle.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ColorConstants.h"
#include "Control/ControlEvents.h"
#include "CutCompleteZone.h"
#include "GameFixture.h"
#include "Models/CutPlanes.h"
#include "Models/DiamondPlayer.h"
#include "Models/StandInBody.h"
#include "Models/Upgrade/CutUpgrade.h"
#include "Models/Upgrade/Cutter.h"
#include "Models/Upgrade/GateTypes.h"
#include "Utility/MessageBus.h"
#include "Utility/Rotator.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/Shapes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"
#include "engine/template/TemplateReader.h"

namespace {

using namespace Vorel;
using Engine::GameObject;
using Engine::Json;
using Engine::Vec3;
using Models::Upgrade::CutUpgrade;

using Testing::c_dt;
constexpr int c_floorLayer = 8;
constexpr int c_gemLayer = 9;

struct Speed {
    long Frame = 0;
    float Modifier = 0, Steer = 0;
};

/// One track with a gem and its gates, in a world of its own.
class GateBench : public Testing::SteppedWorld {
public:
    struct GateLayout {
        bool Side = false;
        int Count = 1;
        float Z = 5;  ///< where the gate's beam falls along the track
    };

    explicit GateBench(const std::vector<GateLayout>& layouts) {
        Models::Upgrade::RegisterGateTypes();
        palette.Colors.Add(COLOR::BLUE, Engine::Rgba{0, 0, 1, 1});
        auto& floor = scene.CreateObject("Floor");
        floor.Layer = c_floorLayer;
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<Engine::BoxCollider>().Size = {20, 1, 100};
        BuildGem(static_cast<int>(layouts.size()));
        for (size_t i = 0; i < layouts.size(); ++i) gates.push_back(&Gate(static_cast<int>(i), layouts[i]));
        Utility::MessageBus::OnEvent<Control::SpeedModifierEvent>().Subscribe([this](const Control::SpeedModifierEvent& e) {
            speeds.push_back({Engine::Time::FrameCount(), e.Modifier, e.SteerModifier});
        });
        Frames(1);
    }

    void BuildGem(int groups) {
        body = &scene.CreateObject("Body");
        body->SetActive(false);
        player = &body->AddComponent<Models::DiamondPlayer>();
        auto& holder = scene.CreateObject("GemParent", body);
        holder.GetTransform().SetLocalPosition({0, 0.6f, 0});
        model = &scene.CreateObject("Gem", &holder);
        model->Layer = c_gemLayer;
        model->AddComponent<Engine::MeshFilter>().SetSharedMesh(
            std::shared_ptr<Engine::Mesh>(Engine::Shapes::Box({0.8f, 0.8f, 0.8f})));
        model->AddComponent<Engine::Renderer>();
        model->AddComponent<Engine::MeshCollider>();  // laid out without a mesh: the gate gives it the gem's
        model->AddComponent<Engine::RigidBody>().IsKinematic = true;
        auto& dummy = scene.CreateObject("ForwardDummy", body);
        planes = &model->AddComponent<Models::CutPlanes>();
        planes->ForwardDummy = &dummy;
        for (int g = 0; g < groups; ++g) {
            auto& marker = scene.CreateObject("Plane" + std::to_string(g), model);
            marker.GetTransform().SetLocalPosition({0.25f, 0, 0});
            marker.GetTransform().SetLocalEulerAngles({0, 0, -90});  // normal +x, the -right edge on top
            marker.GetTransform().SetLocalScale({0.1f, 1, 0.1f});
            planes->CutGroups.emplace_back().Planes.emplace_back(&marker);
        }
        auto& turner = scene.CreateObject("Turner", body);
        turner.AddComponent<Utility::Rotator>().SetEnabled(false);
        player->ColorConstants = &palette;
        player->GemParent = &holder;
        player->Gem = model;
        player->CuttedNormals = "cut_square_normals";
        gemCollider = &body->AddComponent<Engine::Collider>();
        body->SetActive(true);
    }

    CutUpgrade& Gate(int index, const GateLayout& layout) {
        const Json doc = {
            {"name", "Cut Gate " + std::to_string(index)},
            {"position", {0, 0, layout.Z}},
            {"components", {{{"type", "CutUpgrade"}, {"fields", {{"CutIndex", index}, {"CutCount", layout.Count}}}}}},
            {"children",
             {{{"name", "Rig"},
               {"position", {0.25f, 3, 0}},
               {"components",
                {{{"type", "Cutter"},
                  {"fields",
                   {{"Side", layout.Side},
                    {"Head", "@head"},
                    {"RayDummy", "@ray"},
                    {"FloorLayer", 1u << c_floorLayer},
                    {"Cuttable", 1u << c_gemLayer}}}}}},
               {"children",
                {{{"name", "Head"}, {"id", "head"}, {"rotation", {0, 0, -90}}, {"children", {{{"name", "Laser"}}}}},
                 {{"name", "Ray"}, {"id", "ray"}, {"rotation", {90, 0, 0}}}}}}}}};
        return Testing::ComponentOf<CutUpgrade>(Testing::AdoptDocument(scene, doc, "cut_gates.json"));
    }

    /// Puts the body at `x` sideways and `z` along the track.
    void Place(float x, float z) { body->GetTransform().SetPosition({x, 0, z}); }
    void Enter(CutUpgrade& gate) { static_cast<Engine::Component&>(gate).OnTriggerEnter(*gemCollider); }
    void Exit(CutUpgrade& gate) { static_cast<Engine::Component&>(gate).OnTriggerExit(*gemCollider); }
    /// Runs until the last speed request is full speed again, at most `seconds`.
    void UntilReleased(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / c_dt); ++i) {
            Frames(1);
            if (!speeds.empty() && speeds.back().Modifier == 1) return;
        }
    }
    /// Enters gate `index` at `x`, under its beam, and waits out the cut; then leaves.
    void PassUnderBeam(int index, float x, double seconds = 6) {
        Place(x, gates[static_cast<size_t>(index)]->Owner().GetTransform().Position().z);
        Enter(*gates[static_cast<size_t>(index)]);
        UntilReleased(seconds);
        Exit(*gates[static_cast<size_t>(index)]);
    }
    Engine::Material& Mat() { return model->GetComponent<Engine::Renderer>()->GetMaterial(); }
    float TurnOf(float degrees) const {
        return Engine::AngleBetween(model->GetTransform().LocalRotation(), Engine::Euler({0, degrees, 0}));
    }

    ColorConstants palette;
    GameObject* body = nullptr;
    GameObject* model = nullptr;
    Models::DiamondPlayer* player = nullptr;
    Models::CutPlanes* planes = nullptr;
    Engine::Collider* gemCollider = nullptr;
    std::vector<CutUpgrade*> gates;
    std::vector<Speed> speeds;
};

using Gates = std::vector<GateBench::GateLayout>;

class CutGateTest : public ::testing::Test, protected Testing::CapturedLog {};

TEST_F(CutGateTest, EntryShowsTheLinesSlowsTheGemAndTheLiveLinesFollowIt) {
    for (bool side : {false, true}) {
        SCOPED_TRACE(side ? "side cutter" : "cutter");
        GateBench bench(Gates{{.Side = side}});
        bench.Place(0, -3);  // not yet under the beam
        const long entered = Engine::Time::FrameCount();
        bench.Enter(*bench.gates[0]);
        EXPECT_FLOAT_EQ(bench.Mat().GetFloat("_tLineThickness"), bench.planes->LineThickness);
        EXPECT_FLOAT_EQ(bench.Mat().GetFloat("_LineThickness"), bench.planes->LineThickness);
        EXPECT_TRUE(bench.planes->IsActive());
        if (side) {
            EXPECT_TRUE(bench.speeds.empty());
        } else {
            ASSERT_EQ(bench.speeds.size(), 1u);
            EXPECT_EQ(bench.speeds[0].Frame, entered);
            EXPECT_FLOAT_EQ(bench.speeds[0].Modifier, 0.4f);
            EXPECT_FLOAT_EQ(bench.speeds[0].Steer, 0.2f);
        }
        // The gem's collider got the mesh the gem shows, so the beam can find it.
        EXPECT_NE(bench.model->GetComponent<Engine::MeshCollider>()->GetMesh(), nullptr);

        bench.Frames(2);
        // The beam is 0.25 right of the track's middle, like the plane on a centred gem: no shift.
        const auto& live = bench.Mat().GetVectorArray("_cutPlanePositions");
        ASSERT_EQ(live.size(), 10u);
        EXPECT_NEAR(live[0].x, 0.25f, 1e-5f);
        bench.Place(0.1f, -3);  // steered right: the live line stays under the beam
        bench.Frames(1);
        EXPECT_NEAR(bench.Mat().GetVectorArray("_cutPlanePositions")[0].x, 0.25f, 1e-5f);
        EXPECT_NEAR(bench.Mat().GetVectorArray("_planePositions")[0].x, 0.35f, 1e-5f);
        EXPECT_FALSE(bench.gates[0]->DidCut());
        EXPECT_EQ(bench.speeds.size(), side ? 0u : 1u);  // no stop while the beam misses the gem
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CutGateTest, TheBeamStopsTheGemTheCutScoresItsAlignmentAndItsEndReleasesTheGem) {
    struct Case {
        bool Side;
        float X;  ///< sideways position of the gem under the beam
        float Score;
    };
    const Case cases[] = {{false, 0, 1}, {false, 0.1f, 0.5f}, {false, -0.1f, 0.5f}, {false, 0.3f, 0}, {true, 0.1f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Side ? "side" : "plain") + " at " + std::to_string(c.X));
        GateBench bench(Gates{{.Side = c.Side}});
        bench.Place(c.X, 5);
        bench.Enter(*bench.gates[0]);
        bench.speeds.clear();
        bench.Frames(2);
        ASSERT_TRUE(bench.gates[0]->DidCut());
        ASSERT_EQ(bench.speeds.size(), 1u);
        EXPECT_FLOAT_EQ(bench.speeds[0].Modifier, 0);
        EXPECT_FLOAT_EQ(bench.speeds[0].Steer, 0);
        EXPECT_NEAR(bench.player->CutScore, c.Score, 1e-4f);
        EXPECT_FALSE(bench.gates[0]->Enabled());  // the gate's own frames are over; the cutter's run

        const long cut = bench.speeds[0].Frame;
        bench.UntilReleased(2);
        ASSERT_EQ(bench.speeds.size(), 2u);
        EXPECT_NEAR((bench.speeds[1].Frame - cut) * c_dt, 1.0, 2 * c_dt);
        EXPECT_FLOAT_EQ(bench.speeds[1].Modifier, 1);
        EXPECT_FLOAT_EQ(bench.speeds[1].Steer, 1);
        EXPECT_FALSE(bench.planes->IsActive());
        EXPECT_EQ(bench.Mat().GetFloat("_tLineThickness"), 0);
        EXPECT_EQ(bench.Mat().GetFloat("_LineThickness"), 0);
        // The cut fell under the beam, 0.25 right of the track's middle, wherever the
        // gem was; the larger side of it stayed.
        auto [lo, hi] = bench.model->GetComponent<Engine::MeshFilter>()->GetMesh()->Bounds();
        const float plane = 0.25f - c.X;
        EXPECT_NEAR(plane > 0 ? hi.x : lo.x, plane, 1e-3f);

        // Leaving runs the exit handling once more, to the same effect, and turns nothing.
        const Engine::Quat turned = bench.model->GetTransform().LocalRotation();
        bench.Exit(*bench.gates[0]);
        EXPECT_EQ(bench.speeds.size(), 3u);
        EXPECT_FLOAT_EQ(bench.speeds.back().Modifier, 1);
        bench.Frames(20);
        EXPECT_EQ(bench.model->GetTransform().LocalRotation(), turned);
        EXPECT_TRUE(bench.gates[0]->IsArmed());
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CutGateTest, ScoresOfSeveralGatesAddUpOnTheGem) {
    struct Case {
        float First, Second;  ///< the gem's sideways position under each gate
        float Total;
    };
    const Case cases[] = {{0, 0, 2}, {0.1f, 0.3f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.First) + " then " + std::to_string(c.Second));
        GateBench bench(Gates{{.Z = 5}, {.Z = 15}});
        bench.PassUnderBeam(0, c.First);
        bench.PassUnderBeam(1, c.Second);
        EXPECT_TRUE(bench.gates[0]->DidCut());
        EXPECT_TRUE(bench.gates[1]->DidCut());
        EXPECT_NEAR(bench.player->CutScore, c.Total, 1e-4f);
    }
}

TEST_F(CutGateTest, AFourPassCutHoldsTheGemForItsWholeLengthAndCutsFourSides) {
    GateBench bench(Gates{{.Count = 4}});
    bench.Place(0, 5);
    bench.Enter(*bench.gates[0]);
    bench.Frames(2);
    ASSERT_TRUE(bench.gates[0]->DidCut());
    const long cut = bench.speeds.back().Frame;
    bench.UntilReleased(6);
    EXPECT_NEAR((bench.speeds.back().Frame - cut) * c_dt, 4.75, 2 * c_dt);
    EXPECT_LT(bench.TurnOf(270), 0.01f);
    auto [lo, hi] = bench.model->GetComponent<Engine::MeshFilter>()->GetMesh()->Bounds();
    EXPECT_NEAR(hi.x, 0.25f, 1e-3f);
    EXPECT_NEAR(lo.x, -0.25f, 1e-3f);
    EXPECT_NEAR(hi.z, 0.25f, 1e-3f);
    EXPECT_NEAR(lo.z, -0.25f, 1e-3f);
    EXPECT_NEAR(bench.player->CutScore, 1, 1e-4f);
    // Leaving a gate that cut turns nothing more.
    bench.Exit(*bench.gates[0]);
    bench.Frames(20);
    EXPECT_LT(bench.TurnOf(270), 0.01f);
}

TEST_F(CutGateTest, AGemThatMissedTheCutIsTurnedAsTheCutWouldHaveTurnedIt) {
    struct Case {
        int Count;
        float Degrees;
    };
    for (const Case& c : {Case{4, 270}, Case{3, 240}, Case{1, 0}}) {
        SCOPED_TRACE("CutCount " + std::to_string(c.Count));
        GateBench bench(Gates{{.Count = c.Count}});
        bench.Place(0, -3);
        bench.Enter(*bench.gates[0]);
        bench.Frames(3);
        bench.speeds.clear();
        bench.Exit(*bench.gates[0]);
        ASSERT_EQ(bench.speeds.size(), 1u);
        EXPECT_FLOAT_EQ(bench.speeds[0].Modifier, 1);
        EXPECT_FALSE(bench.planes->IsActive());
        if (c.Degrees != 0) {
            bench.Frames(7);  // 0.12 s: on its way
            EXPECT_GT(bench.TurnOf(0), 5.0f);
            EXPECT_GT(bench.TurnOf(c.Degrees), 5.0f);
        }
        bench.Frames(9);  // 0.27 s: arrived
        EXPECT_LT(bench.TurnOf(c.Degrees), 0.01f);
        EXPECT_FALSE(bench.gates[0]->DidCut());
        EXPECT_EQ(bench.player->CutScore, 0);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CutGateTest, ABeamThatAlreadyMetSomethingCutsOnTheGemsFirstFrameInside) {
    GateBench bench(Gates{GateBench::GateLayout{}});
    // Something cuttable went under the beam before the gem came.
    auto& stray = bench.scene.CreateObject("Stray");
    stray.Layer = c_gemLayer;
    stray.GetTransform().SetPosition({0.25f, 0.5f, 5});
    stray.AddComponent<Engine::BoxCollider>();
    bench.Frames(1);
    bench.scene.DestroyImmediate(stray);
    bench.Place(0, 3);  // still short of the beam
    bench.Enter(*bench.gates[0]);
    const long entered = Engine::Time::FrameCount();
    bench.Frames(1);
    ASSERT_TRUE(bench.gates[0]->DidCut());
    ASSERT_EQ(bench.speeds.size(), 2u);
    EXPECT_EQ(bench.speeds[1].Frame, entered + 1);
    EXPECT_FLOAT_EQ(bench.speeds[1].Modifier, 0);
}

TEST_F(CutGateTest, TheCutCompleteZoneFinishesTheCutOnceAndIsGone) {
    GateBench bench(Gates{});
    auto& zoneObject = bench.scene.CreateObject("Cut Complete");
    auto& zone = zoneObject.AddComponent<CutCompleteZone>();
    Engine::Handle<GameObject> alive(&zoneObject);
    auto* rotator = bench.scene.Find("Body/Turner")->GetComponent<Utility::Rotator>();

    // A body that is not a gem cannot finish a cut; the zone waits for the gem.
    auto& stranger = bench.scene.CreateObject("Stranger");
    auto& standIn = stranger.AddComponent<Models::StandInBody>();
    zone.OnCollect(standIn);
    bench.Frames(1);
    EXPECT_TRUE(alive);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Cut Complete: only a gem can finish its cut here; Stranger is not one"});

    zone.OnCollect(*bench.player);
    EXPECT_EQ(bench.Mat().GetTexture("_NormalMap"), "cut_square_normals");
    EXPECT_TRUE(rotator->Enabled());
    rotator->SetEnabled(false);
    zone.OnCollect(*bench.player);  // a second contact in the same frame
    EXPECT_FALSE(rotator->Enabled());
    bench.Frames(1);
    EXPECT_FALSE(alive);
}

}  // namespace
