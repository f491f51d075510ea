// The laser cutter frame by frame: its aiming rays, the passes and turns of a cut
// and their timing, where the head sweeps, which hull stays on the gem, and the
// piece that falls away. The gem is a unit box, so every slice can be checked
// against the box it must leave.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "Models/CutPlanes.h"
#include "Models/Upgrade/Cutter.h"
#include "Utility/Utils.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/fx/Haptics.h"
#include "engine/log/Log.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshOps.h"
#include "engine/mesh/Shapes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"

namespace {

using namespace Vorel;
using Engine::GameObject;
using Engine::Vec3;
using Models::Upgrade::Cutter;
using Models::Upgrade::CutJournal;
using Models::Upgrade::CutSliceHappening;

using Testing::c_dt;
using Testing::ExpectNear;
constexpr int c_floorLayer = 8;
constexpr int c_gemLayer = 9;
constexpr float c_eps = 1e-4f;

/// Plane markers by the way their normal (up axis) points.
const Vec3 c_normalX{0, 0, -90};   ///< up +x, right -y (the beam's edge on top), forward +z
const Vec3 c_normalZ{90, 0, 0};    ///< up +z
const Vec3 c_normalUp{0, 0, 0};    ///< up +y
const Vec3 c_normalDown{180, 0, 0};  ///< up -y

struct Slice {
    double Time = 0;
    CutSliceHappening What;
};

class CutterTest : public Testing::GameFixture {
protected:
    CutterTest() {
        gem = &scene.CreateObject("Gem");
        gem->Layer = c_gemLayer;
        gem->GetTransform().SetPosition({0, 1, 0});
        filter = &gem->AddComponent<Engine::MeshFilter>();
        filter->SetSharedMesh(std::shared_ptr<Engine::Mesh>(Engine::Shapes::Box({1, 1, 1})));
        gem->AddComponent<Engine::Renderer>();
        gem->AddComponent<Engine::MeshCollider>().SetMesh(filter->SharedMesh());
        auto& body = gem->AddComponent<Engine::RigidBody>();
        body.IsKinematic = true;
        body.UseGravity = false;
        planes = &gem->AddComponent<Models::CutPlanes>();
        planes->CutGroups.emplace_back();

        rig = &scene.CreateObject("Rig");
        rig->GetTransform().SetPosition({0, 3, 0});
        head = &scene.CreateObject("Head", rig);
        head->GetTransform().SetLocalEulerAngles({0, 0, -90});  // its right axis, the beam, points down
        laser = &scene.CreateObject("Laser", head);
        ray = &scene.CreateObject("Ray", rig);
        ray->GetTransform().SetEulerAngles({-90, 0, 0});  // forward points to the sky, where nothing is
        cutter = &rig->AddComponent<Cutter>();
        cutter->Head = head;
        cutter->RayDummy = ray;
        cutter->FloorLayer = 1u << c_floorLayer;
        cutter->Cuttable = 1u << c_gemLayer;
        cutter->SetTarget(gem, 0);

        CutJournal::Instance().Slices.Subscribe([this](const CutSliceHappening& s) {
            slices.push_back({Engine::Time::Now(), s});
        });
        Frames(1);
        Engine::Haptics::ResetCounts();
    }

    /// Back to an uncut box with no markers and nothing heard, for the next case of a table.
    void FreshBox() {
        filter->SetSharedMesh(std::shared_ptr<Engine::Mesh>(Engine::Shapes::Box({1, 1, 1})));
        planes->CutGroups[0].Planes.clear();
        slices.clear();
        done.clear();
    }
    /// A marker of group 0 inside the gem, placed in world space, 10 x 10 at scale 0.1.
    GameObject* Marker(const Vec3& position, const Vec3& euler) {
        auto& m = scene.CreateObject("Plane" + std::to_string(planes->CutGroups[0].Planes.size()), gem);
        m.GetTransform().SetPosition(position);
        m.GetTransform().SetEulerAngles(euler);
        m.GetTransform().SetLocalScale({0.1f, 1, 0.1f});
        planes->CutGroups[0].Planes.emplace_back(&m);
        return &m;
    }
    /// Starts a cut of group 0; returns the game time it started. At the end the
    /// group's lines go off, as a cut gate does, since its markers are gone.
    double Cut(int count, Vec3 offset = {0, 0, 0}) {
        cutter->ExecuteCut(planes->CutGroups[0].Planes, offset, count, [this] {
            done.push_back(Engine::Time::Now());
            planes->ActivatePlane(0, false);
        });
        return Engine::Time::Now();
    }
    /// Runs frames until the cut has called back, at most `seconds`.
    void UntilDone(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / c_dt) && done.empty(); ++i) Frames(1);
    }
    const Engine::Mesh& GemMesh() const { return *filter->GetMesh(); }
    /// The falling pieces: simulated bodies at the top of the scene.
    std::vector<GameObject*> Pieces() const {
        std::vector<GameObject*> found;
        for (auto& root : scene.Roots())
            if (auto* body = root->GetComponent<Engine::RigidBody>(); body && !body->IsKinematic) found.push_back(root.get());
        return found;
    }
    float TurnOf(const GameObject& o, float degrees) const {
        return Engine::AngleBetween(o.GetTransform().LocalRotation(), Engine::Euler({0, degrees, 0}));
    }

    GameObject* gem = nullptr;
    GameObject* rig = nullptr;
    GameObject* head = nullptr;
    GameObject* laser = nullptr;
    GameObject* ray = nullptr;
    Engine::MeshFilter* filter = nullptr;
    Models::CutPlanes* planes = nullptr;
    Cutter* cutter = nullptr;
    std::vector<Slice> slices;
    std::vector<double> done;
};

/// The box's extent along each axis of the gem's own space.
void ExpectBounds(const Engine::Mesh& mesh, const Vec3& lo, const Vec3& hi, const std::string& what) {
    auto [min, max] = mesh.Bounds();
    ExpectNear(min, lo, 1e-3f, what + " min");
    ExpectNear(max, hi, 1e-3f, what + " max");
    EXPECT_TRUE(Engine::MeshOps::IsClosed(mesh)) << what;
}

TEST_F(CutterTest, OnePassSlicesOnceWithoutATurnAndTheLaserStaysOn) {
    auto* marker = Marker({0.25f, 1, 0}, c_normalX);
    Engine::Handle<GameObject> markerAlive(marker);
    const double start = Cut(1);
    EXPECT_EQ(marker->Parent(), nullptr);  // detached at once, keeping its pose
    ExpectNear(marker->GetTransform().Position(), {0.25f, 1, 0}, c_eps, "detached marker");
    for (int i = 0; i < 70 && done.empty(); ++i) {
        Frames(1);
        EXPECT_TRUE(laser->ActiveSelf()) << "frame " << i;
        EXPECT_LT(TurnOf(*gem, 0), 1e-3f) << "frame " << i;
    }
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NEAR(done[0] - start, 1.0, c_dt + 1e-6);
    ASSERT_EQ(slices.size(), 1u);
    EXPECT_NEAR(slices[0].Time - start, 1.0, c_dt + 1e-6);
    EXPECT_FALSE(slices[0].What.KeptUpper);  // the thin slab on the +x side goes
    ExpectBounds(GemMesh(), {-0.5f, -0.5f, -0.5f}, {0.25f, 0.5f, 0.5f}, "kept");
    EXPECT_EQ(cutter->Target()->GetComponent<Engine::MeshCollider>()->GetMesh(), filter->SharedMesh());
    // The buzz runs every frame of the sweep.
    EXPECT_NEAR(Engine::Haptics::Count(Engine::HapticStrength::Medium), 60, 1);
    Frames(1);
    EXPECT_FALSE(markerAlive) << "the marker is destroyed";
    for (auto& line : Errors()) ADD_FAILURE() << line;
}

TEST_F(CutterTest, OneMarkerInFourPassesCutsFourSidesAQuarterTurnApart) {
    Marker({0.25f, 1, 0}, c_normalX);
    const double start = Cut(4);
    bool laserOffInTurn = false, laserOnInSweep = true;
    for (int i = 0; i < 300 && done.empty(); ++i) {
        Frames(1);
        const double t = Engine::Time::Now() - start;
        // Sweeps: 0-1, 1.25-2.25, 2.5-3.5, 3.75-4.75; turns in between.
        const double inPass = std::fmod(t, 1.25);
        if (inPass > 1.05 && inPass < 1.2) laserOffInTurn |= !laser->ActiveSelf();
        if (inPass > 0.05 && inPass < 0.95) laserOnInSweep &= laser->ActiveSelf();
    }
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NEAR(done[0] - start, 4.75, c_dt + 1e-6);
    EXPECT_TRUE(laserOffInTurn);
    EXPECT_TRUE(laserOnInSweep);
    EXPECT_LT(TurnOf(*gem, 270), 0.01f);

    ASSERT_EQ(slices.size(), 4u);
    const double expected[] = {1, 2.25, 3.5, 4.75};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(slices[k].What.Pass, k);
        EXPECT_EQ(slices[k].What.Plane, 0);
        EXPECT_NEAR(slices[k].Time - start, expected[k], c_dt + 1e-6) << "slice " << k;
        if (k > 0) {
            EXPECT_NEAR(glm::dot(slices[k].What.Normal, slices[k - 1].What.Normal), 0, 1e-3) << "slice " << k;
        }
    }
    // The four local normals are the four sides: they cancel out.
    Vec3 sum(0);
    for (auto& s : slices) sum += s.What.Normal;
    ExpectNear(sum, {0, 0, 0}, 1e-3f, "the four cut normals");
    ExpectBounds(GemMesh(), {-0.25f, -0.5f, -0.25f}, {0.25f, 0.5f, 0.25f}, "four sides cut");
    EXPECT_NEAR(Engine::MeshOps::Volume(GemMesh()), 0.25f, 1e-3f);
    EXPECT_NEAR(Engine::Haptics::Count(Engine::HapticStrength::Medium), 240, 4);
}

TEST_F(CutterTest, TwoMarkersInTwoPassesSweepBothThenTurnHalfAndSweepBothAgain) {
    Marker({0.25f, 1, 0}, c_normalX);
    Marker({0, 1, 0.25f}, c_normalZ);
    const double start = Cut(2);
    UntilDone(6);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NEAR(done[0] - start, 4.25, c_dt + 1e-6);
    ASSERT_EQ(slices.size(), 4u);
    const int passes[] = {0, 0, 1, 1}, markers[] = {0, 1, 0, 1};
    const double times[] = {1, 2, 3.25, 4.25};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(slices[k].What.Pass, passes[k]) << k;
        EXPECT_EQ(slices[k].What.Plane, markers[k]) << k;
        EXPECT_NEAR(slices[k].Time - start, times[k], c_dt + 1e-6) << k;
    }
    EXPECT_LT(TurnOf(*gem, 180), 0.01f);
    // +x and +z first, then, half a turn on, the same world planes cut -x and -z.
    ExpectBounds(GemMesh(), {-0.25f, -0.5f, -0.25f}, {0.25f, 0.5f, 0.25f}, "two markers, two passes");
}

TEST_F(CutterTest, TheLargerHullStaysAndEqualAreasKeepTheUpperOne) {
    struct Case {
        const char* Name;
        float Height;   ///< of the plane above the gem's centre
        Vec3 Euler;
        bool KeptUpper;
        float KeptLow, KeptHigh;  ///< the kept box's y extent, own space
    };
    const Case cases[] = {
        {"through the middle", 0, c_normalUp, true, 0, 0.5f},
        {"high, facing up", 0.25f, c_normalUp, false, -0.5f, 0.25f},
        {"high, facing down", 0.25f, c_normalDown, true, -0.5f, 0.25f},
        {"low, facing up", -0.25f, c_normalUp, true, -0.25f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshBox();
        Marker({0, 1 + c.Height, 0}, c.Euler);
        Cut(1);
        UntilDone(2);
        ASSERT_EQ(slices.size(), 1u);
        EXPECT_EQ(slices[0].What.KeptUpper, c.KeptUpper);
        EXPECT_GE(slices[0].What.KeptArea, slices[0].What.DroppedArea);
        ExpectBounds(GemMesh(), {-0.5f, c.KeptLow, -0.5f}, {0.5f, c.KeptHigh, 0.5f}, c.Name);
    }
}

TEST_F(CutterTest, APlaneThatMissesChangesNothingButStillSweepsAndBuzzes) {
    Marker({3, 1, 0}, c_normalX);
    const auto before = filter->SharedMesh();
    const size_t roots = scene.Roots().size();
    const double start = Cut(1);
    const Vec3 sweepStart = head->GetTransform().Position();
    UntilDone(2);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NEAR(done[0] - start, 1.0, c_dt + 1e-6);
    Frames(1);
    EXPECT_EQ(filter->SharedMesh(), before);
    EXPECT_TRUE(slices.empty());
    EXPECT_TRUE(Pieces().empty());
    EXPECT_EQ(scene.Roots().size(), roots);  // the detached marker is gone again, no piece came
    ExpectNear(head->GetTransform().Position() - sweepStart, {0, 0, -1}, c_eps, "the sweep along the marker");
    EXPECT_NEAR(Engine::Haptics::Count(Engine::HapticStrength::Medium), 60, 1);
}

TEST_F(CutterTest, TheHeadSweepsTheMarkersEdgeAtItsOwnHeightOrInTheSideCuttersMidPlane) {
    struct Case {
        const char* Name;
        bool Side;
        Vec3 RigPosition, RigScale;
        Vec3 HeadEuler;
        Vec3 Start, End;  ///< expected, world
    };
    // The marker: at (0.25, 1, 0), up +x, scale (0.1, 1, 0.2): its -right edge is the
    // top one, from (0.25, 1.5, 1) at its forward end to (0.25, 1.5, -1), here shifted
    // by the offset (0, 0, 0.1).
    const float slant = std::sqrt(3.0f);  // a head right axis 60 degrees under the horizontal: (0.5, -0.866, 0)
    const Case cases[] = {
        {"head straight down", false, {0, 3, 0}, {1, 1, 1}, {0, 0, -90}, {0.25f, 3, 1.1f}, {0.25f, 3, -0.9f}},
        {"slanted head", false, {0, 3, 0}, {1, 1, 1}, {0, 0, -60},
         {0.25f - 1.5f / slant, 3, 1.1f}, {0.25f - 1.5f / slant, 3, -0.9f}},
        {"side cutter", true, {2, 0.5f, 0}, {2, 2, 2}, {0, 0, 0}, {2, 1.5f, 1.1f}, {2, 1.5f, -0.9f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        planes->CutGroups[0].Planes.clear();
        done.clear();
        auto* marker = Marker({0.25f, 1, 0}, c_normalX);
        marker->GetTransform().SetLocalScale({0.1f, 1, 0.2f});
        cutter->Side = c.Side;
        rig->GetTransform().SetPosition(c.RigPosition);
        rig->GetTransform().SetLocalScale(c.RigScale);
        head->GetTransform().SetPosition({0, 3, 0});
        head->GetTransform().SetEulerAngles(c.HeadEuler);
        Cut(1, {0, 0, 0.1f});
        ExpectNear(head->GetTransform().Position(), c.Start, c_eps, "sweep start");
        Frames(30);
        const Vec3 half = head->GetTransform().Position();
        EXPECT_GT(half.z, c.End.z);
        EXPECT_LT(half.z, c.Start.z);
        UntilDone(2);
        Frames(1);
        ExpectNear(head->GetTransform().Position(), c.End, c_eps, "sweep end");
    }
}

TEST_F(CutterTest, TheAimKeepsItsLastFloorHitAndCanCutLatches) {
    auto& floor = scene.CreateObject("Floor");
    floor.Layer = c_floorLayer;
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<Engine::BoxCollider>().Size = {20, 1, 20};
    ray->GetTransform().SetEulerAngles({-90, 0, 0});  // up into the sky
    ray->GetTransform().SetPosition({4, 3, 0});
    Frames(2);
    EXPECT_EQ(cutter->HitPos, Vec3(0, 0, 0));  // never hit: still the start value
    EXPECT_FALSE(cutter->CanCut);

    ray->GetTransform().SetEulerAngles({90, 0, 0});  // down, beside the gem
    Frames(1);
    ExpectNear(cutter->HitPos, {4, 0, 0}, c_eps, "the floor under the ray");
    EXPECT_FALSE(cutter->CanCut);  // the floor is not cuttable

    ray->GetTransform().SetEulerAngles({-90, 0, 0});
    Frames(1);
    ExpectNear(cutter->HitPos, {4, 0, 0}, c_eps, "kept while the ray hits nothing");

    ray->GetTransform().SetEulerAngles({90, 0, 0});
    ray->GetTransform().SetPosition({0.25f, 3, 0});
    Frames(1);
    EXPECT_TRUE(cutter->CanCut);  // the gem is under the beam
    ExpectNear(cutter->HitPos, {0.25f, 0, 0}, c_eps, "the floor under the gem's beam");
    gem->GetTransform().SetPosition({0, 1, 10});
    Frames(3);
    EXPECT_TRUE(cutter->CanCut);  // gone from the beam, but once is enough
}

class PieceTest : public CutterTest {
protected:
    PieceTest() {
        // The piece starts where the gem stands; here only the push and gravity move it.
        Engine::Physics::Settings().SetLayersCollide(c_gemLayer, c_gemLayer, false);
    }
};

TEST_F(PieceTest, ThePieceFliesStraightAwayFromTheCutterFallsAndIsGoneThreeSecondsLater) {
    struct Case {
        const char* Name;
        Vec3 RigPosition;
        Vec3 Away;  ///< expected horizontal direction of the piece
    };
    const Case cases[] = {
        {"cutter to the left", {-3, 1, 0}, {1, 0, 0}},
        {"cutter behind", {0, 1, -2}, {0, 0, 1}},
        {"one origin", {0, 1, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FreshBox();
        rig->GetTransform().SetPosition(c.RigPosition);
        Marker({0.25f, 1, 0}, c_normalX);
        Cut(1);
        UntilDone(2);
        ASSERT_EQ(Pieces().size(), 1u);
        GameObject* piece = Pieces()[0];
        const double born = Engine::Time::Now();
        EXPECT_EQ(piece->Parent(), nullptr);
        auto* collider = piece->GetComponent<Engine::MeshCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->Convex);
        EXPECT_EQ(collider->GetMesh(), piece->GetComponent<Engine::MeshFilter>()->SharedMesh());
        EXPECT_NEAR(Utility::Utils::CalculateSurfaceArea(*collider->GetMesh()), slices[0].What.DroppedArea, 1e-5f);
        auto* body = piece->GetComponent<Engine::RigidBody>();
        EXPECT_TRUE(body->UseGravity);

        Frames(2);  // the push is one physics step's force, 200 N on 1 kg
        const Vec3 v = body->Velocity;
        const Vec3 flat{v.x, 0, v.z};
        if (glm::length(c.Away) > 0) {
            ExpectNear(glm::normalize(flat), c.Away, 1e-3f, "direction");
            EXPECT_NEAR(glm::length(flat), 200.0f / 60, 0.05f);
        } else {
            EXPECT_LT(glm::length(flat), 1e-3f);
        }

        EXPECT_LT(v.y, 0);  // and it falls
        Engine::Handle<GameObject> alive(piece);
        while (alive && Engine::Time::Now() - born < 3.5) Frames(1);
        EXPECT_FALSE(alive);
        EXPECT_NEAR(Engine::Time::Now() - born, 3.0, 2 * c_dt);
    }
}

TEST_F(PieceTest, APieceKeepsTheGemsOwnScaleNotItsParents) {
    auto& holder = scene.CreateObject("Holder");
    holder.GetTransform().SetLocalScale({2, 2, 2});
    gem->SetParent(&holder, true);  // keeps its world size: own scale 0.5
    Marker({0.25f, 1, 0}, c_normalX);
    Cut(1);
    UntilDone(2);
    ASSERT_EQ(Pieces().size(), 1u);
    ExpectNear(Pieces()[0]->GetTransform().LocalScale(), gem->GetTransform().LocalScale(), c_eps, "piece scale");
    ExpectNear(Pieces()[0]->GetTransform().Position(), gem->GetTransform().Position(), c_eps, "piece position");
}

TEST_F(CutterTest, ACutOfNoPassesIsReportedAndCutsOnce) {
    Marker({0.25f, 1, 0}, c_normalX);
    Cut(0);
    UntilDone(2);
    EXPECT_EQ(done.size(), 1u);
    EXPECT_EQ(slices.size(), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Rig: a cut needs 1 or more passes, got 0; cutting once"));
}

TEST(SurfaceAreaTest, EveryTriangleCountsOnceAndAFlatOneAddsNothing) {
    auto cube = Engine::Shapes::Box({1, 2, 3});
    EXPECT_NEAR(Utility::Utils::CalculateSurfaceArea(*cube), 2 * (2 + 3 + 6), 1e-5f);

    Engine::Mesh mesh;
    mesh.Positions = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {1, 0, 0}};
    mesh.SubMeshes = {{0, 1, 2}, {0, 1, 3, 0, 0, 2}};  // a second sub-mesh of two flat triangles
    EXPECT_FLOAT_EQ(Utility::Utils::CalculateSurfaceArea(mesh), 3);
    EXPECT_EQ(Utility::Utils::CalculateSurfaceArea(Engine::Mesh{}), 0);
}

}  // namespace
