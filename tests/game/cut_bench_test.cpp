// The cutting test bench driven by scripted keys: the tester's C and E keys and
// the cut planes' 0 key, and the concave carve of a unit box by one or two planes
// with its join of the remaining hulls.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "Models/CutPlanes.h"
#include "Models/Upgrade/Cutter.h"
#include "Test/ConcavCutter.h"
#include "Test/CutTester.h"
#include "Utility/Utils.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/input/Keys.h"
#include "engine/input/ScriptedKeySource.h"
#include "engine/log/Log.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshOps.h"
#include "engine/mesh/MeshSlicer.h"
#include "engine/mesh/Shapes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Renderer.h"

namespace {

using namespace Vorel;
using Engine::GameObject;
using Engine::KeyCode;
using Engine::Vec3;
using Engine::Vec4;

class BenchTest : public Testing::GameFixture {
protected:
    BenchTest() { Engine::Keys::SetSource(keys); }

    /// A unit box at (0, 1, 0) with a renderer.
    GameObject& Box(const std::string& name) {
        auto& o = scene.CreateObject(name);
        o.GetTransform().SetPosition({0, 1, 0});
        o.AddComponent<Engine::MeshFilter>().SetSharedMesh(std::shared_ptr<Engine::Mesh>(Engine::Shapes::Box({1, 1, 1})));
        o.AddComponent<Engine::Renderer>();
        return o;
    }
    GameObject& Marker(GameObject* parent, const Vec3& position, const Vec3& euler) {
        auto& m = scene.CreateObject("Plane", parent);
        m.GetTransform().SetPosition(position);
        m.GetTransform().SetEulerAngles(euler);
        m.GetTransform().SetLocalScale({0.1f, 1, 0.1f});
        return m;
    }
    /// A tap: one frame with the key down, then the frame it comes up.
    void Tap(KeyCode key) {
        keys->Tap(key);
        Frames(2);
    }
    const Engine::Mesh& MeshOf(const GameObject& o) const { return *o.GetComponent<Engine::MeshFilter>()->GetMesh(); }
    static Engine::Material& Mat(GameObject& o) { return o.GetComponent<Engine::Renderer>()->GetMaterial(); }

    std::shared_ptr<Engine::ScriptedKeySource> keys = std::make_shared<Engine::ScriptedKeySource>();
};

class CutTesterTest : public BenchTest {
protected:
    CutTesterTest() {
        gem = &Box("Gem");
        gem->AddComponent<Engine::MeshCollider>();
        planes = &gem->AddComponent<Models::CutPlanes>();
        planes->ForwardDummy = &scene.CreateObject("Forward");
        planes->CutGroups.emplace_back().Planes.emplace_back(&Marker(gem, {0.25f, 1, 0}, {0, 0, -90}));
        auto& rig = scene.CreateObject("Rig");
        rig.GetTransform().SetPosition({0.25f, 3, 0});
        auto& head = scene.CreateObject("Head", &rig);
        head.GetTransform().SetLocalEulerAngles({0, 0, -90});
        auto& ray = scene.CreateObject("Ray", &rig);
        ray.GetTransform().SetEulerAngles({90, 0, 0});  // down onto the floor, right under the marker
        auto& floor = scene.CreateObject("Floor");
        floor.Layer = 8;
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<Engine::BoxCollider>().Size = {10, 1, 10};
        cutter = &rig.AddComponent<Models::Upgrade::Cutter>();
        cutter->Head = &head;
        cutter->RayDummy = &ray;
        cutter->FloorLayer = 1u << 8;  // and nothing cuttable: the bench is fired by its key
        cutter->SetTarget(gem, 0);  // as the editor sets it
        auto& bench = scene.CreateObject("Bench");
        tester = &bench.AddComponent<Vorel::Test::CutTester>();
        tester->Cutters.emplace_back(cutter);
        tester->Target = gem;
        Frames(1);
    }
    float LiveLines() { return Mat(*gem).GetFloat("_LineThickness"); }

    GameObject* gem = nullptr;
    Models::CutPlanes* planes = nullptr;
    Models::Upgrade::Cutter* cutter = nullptr;
    Vorel::Test::CutTester* tester = nullptr;
};

TEST_F(CutTesterTest, CShowsAndHidesTheLiveLinesAndEIsIgnoredWhileTheyAreHidden) {
    // The bench gave the gem's collider its mesh, so the cutter's beam could find it.
    EXPECT_NE(gem->GetComponent<Engine::MeshCollider>()->GetMesh(), nullptr);
    Tap(KeyCode::C);
    EXPECT_TRUE(tester->IsActive());
    EXPECT_FLOAT_EQ(LiveLines(), planes->LineThickness);
    Frames(1);
    EXPECT_EQ(Mat(*gem).GetVectorArray("_cutPlanePositions").size(), 10u);  // fed while shown
    Tap(KeyCode::C);
    EXPECT_FALSE(tester->IsActive());
    EXPECT_EQ(LiveLines(), 0);

    const auto before = gem->GetComponent<Engine::MeshFilter>()->SharedMesh();
    Tap(KeyCode::E);
    Frames(90);
    EXPECT_FALSE(cutter->IsCutting());
    EXPECT_EQ(gem->GetComponent<Engine::MeshFilter>()->SharedMesh(), before);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CutTesterTest, EWhileTheLinesShowCutsTheFirstGroupOnceAndTheBenchRests) {
    Tap(KeyCode::C);
    Tap(KeyCode::E);
    EXPECT_TRUE(cutter->IsCutting());
    Tap(KeyCode::E);  // a second E during the cut starts nothing
    Frames(60);
    EXPECT_FALSE(cutter->IsCutting());
    auto [lo, hi] = MeshOf(*gem).Bounds();
    EXPECT_NEAR(hi.x, 0.25f, 1e-4f);
    EXPECT_NEAR(lo.x, -0.5f, 1e-4f);
    // The group's markers are gone with the cut; its lines are off and the bench is at rest.
    EXPECT_FALSE(planes->GetPlanes()[0]);
    EXPECT_FALSE(tester->IsActive());
    EXPECT_FALSE(planes->IsActive());
    EXPECT_EQ(LiveLines(), 0);
    Frames(5);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CutTesterTest, TheZeroKeyTogglesTheDesignedLinesOfTheFirstGroup) {
    Tap(KeyCode::Alpha0);
    EXPECT_TRUE(planes->IsActive());
    EXPECT_EQ(planes->ActiveIndex(), 0);
    EXPECT_FLOAT_EQ(Mat(*gem).GetFloat("_tLineThickness"), planes->LineThickness);
    EXPECT_EQ(Mat(*gem).GetVectorArray("_planePositions").size(), 10u);
    Tap(KeyCode::Alpha0);
    EXPECT_FALSE(planes->IsActive());
    EXPECT_EQ(Mat(*gem).GetFloat("_tLineThickness"), 0);
}

class ConcavCutterTest : public BenchTest {
protected:
    ConcavCutterTest() {
        target = &Box("Target");
        carver = &scene.CreateObject("Carver").AddComponent<Vorel::Test::ConcavCutter>();
        carver->_target = target;
    }
    GameObject* target = nullptr;
    Vorel::Test::ConcavCutter* carver = nullptr;
};

TEST_F(ConcavCutterTest, OneMarkerLeavesTheUpperHullOfOneSlice) {
    auto& marker = Marker(nullptr, {0, 1.25f, 0}, {0, 0, 0});
    carver->planes.emplace_back(&marker);
    auto expected = Engine::MeshSlicer::Slice(MeshOf(*target), {0, 0.25f, 0}, {0, 1, 0}, {{0, 0}, {0, 0}}, 0);
    ASSERT_TRUE(expected);
    Tap(KeyCode::E);
    const Engine::Mesh& carved = MeshOf(*target);
    EXPECT_EQ(carved.Positions, expected->Upper->Positions);
    EXPECT_EQ(carved.AllIndices(), expected->Upper->AllIndices());
    EXPECT_EQ(carved.SubMeshes.size(), 1u);
    EXPECT_NEAR(Engine::MeshOps::Volume(carved), 0.25f, 1e-4f);
}

TEST_F(ConcavCutterTest, TwoCrossingMarkersTakeOutTheWedgeBelowBoth) {
    // Below the first: x > 0; below the second: y > 0 (own space). The quarter
    // x > 0, y > 0 goes, the L-shaped rest stays as one mesh.
    carver->planes.emplace_back(&Marker(nullptr, {0, 1, 0}, {0, 0, 90}));   // up -x
    carver->planes.emplace_back(&Marker(nullptr, {0, 1, 0}, {180, 0, 0}));  // up -y
    Tap(KeyCode::E);
    const Engine::Mesh& carved = MeshOf(*target);
    ASSERT_TRUE(carved.IsValid());
    EXPECT_EQ(carved.SubMeshes.size(), 1u);
    EXPECT_NEAR(Engine::MeshOps::Volume(carved), 0.75f, 1e-4f);
    for (const Vec3& p : carved.Positions) EXPECT_FALSE(p.x > 1e-4f && p.y > 1e-4f) << p.x << ", " << p.y;
    auto [lo, hi] = carved.Bounds();
    EXPECT_EQ(lo, Vec3(-0.5f));
    EXPECT_EQ(hi, Vec3(0.5f));
}

TEST_F(ConcavCutterTest, AMarkerThatMissesKeepsWhatIsAboveItAndPassesWhatIsBelow) {
    struct Case {
        const char* Name;
        float MissHeight;  ///< of a horizontal plane facing up, beside the box
        float Volume;
    };
    // Then a plane through the middle facing up: the top half stays either way.
    const Case cases[] = {{"box wholly above the miss", -2, 1}, {"box wholly below the miss", 3, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        target->GetComponent<Engine::MeshFilter>()->SetSharedMesh(
            std::shared_ptr<Engine::Mesh>(Engine::Shapes::Box({1, 1, 1})));
        carver->planes.clear();
        carver->planes.emplace_back(&Marker(nullptr, {0, c.MissHeight, 0}, {0, 0, 0}));
        carver->planes.emplace_back(&Marker(nullptr, {0, 1, 0}, {0, 0, 0}));
        carver->DoCutMany(carver->planes, {0, 0, 0});
        EXPECT_NEAR(Engine::MeshOps::Volume(MeshOf(*target)), c.Volume, 1e-4f);
    }
    // The offset moves every plane: the middle plane raised by 0.25 keeps a quarter.
    target->GetComponent<Engine::MeshFilter>()->SetSharedMesh(std::shared_ptr<Engine::Mesh>(Engine::Shapes::Box({1, 1, 1})));
    carver->DoCutMany({carver->planes[1]}, {0, 0.25f, 0});
    EXPECT_NEAR(Engine::MeshOps::Volume(MeshOf(*target)), 0.25f, 1e-4f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ConcavCutterTest, ThePlanesAreFedToTheTargetEveryFrame) {
    carver->planes.emplace_back(&Marker(nullptr, {0.5f, 1, 0}, {0, 0, 90}));
    Frames(1);
    const auto& positions = Mat(*target).GetVectorArray("_planePositions");
    const auto& normals = Mat(*target).GetVectorArray("_planeNormals");
    ASSERT_EQ(positions.size(), 10u);
    ASSERT_EQ(normals.size(), 10u);
    EXPECT_EQ(positions[0], Vec4(0.5f, 1, 0, 0));
    EXPECT_NEAR(normals[0].x, -1, 1e-5f);
    for (size_t i = 1; i < 10; ++i) {
        EXPECT_EQ(positions[i], Vec4(0)) << i;
        EXPECT_EQ(normals[i], Vec4(0)) << i;
    }
    carver->planes[0]->GetTransform().SetPosition({0.3f, 1, 0});
    Frames(1);
    EXPECT_EQ(Mat(*target).GetVectorArray("_planePositions")[0], Vec4(0.3f, 1, 0, 0));
}

TEST(JoinMeshesTest, TheSecondMeshsIndicesAreShiftedByTheFirstsVertexCount) {
    Engine::Mesh a, b;
    a.Positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    a.Normals.assign(4, {0, 0, 1});
    a.Uv.assign(4, {0.5f, 0.5f});
    a.SubMeshes = {{0, 1, 2}, {1, 3, 2}};  // two sub-meshes become one
    b.Positions = {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}};
    b.Normals.assign(3, {0, 0, -1});
    b.SubMeshes = {{0, 1, 2}};
    auto joined = Vorel::Test::ConcavCutter::JoinMeshes(a, b);
    ASSERT_EQ(joined->Positions.size(), 7u);
    EXPECT_EQ(joined->Positions[4], Vec3(0, 0, 1));
    ASSERT_EQ(joined->SubMeshes.size(), 1u);
    EXPECT_EQ(joined->SubMeshes[0], (std::vector<uint32_t>{0, 1, 2, 1, 3, 2, 4, 5, 6}));
    ASSERT_EQ(joined->Normals.size(), 7u);
    EXPECT_EQ(joined->Normals[3], Vec3(0, 0, 1));
    EXPECT_EQ(joined->Normals[4], Vec3(0, 0, -1));
    EXPECT_TRUE(joined->Uv.empty());
    EXPECT_TRUE(joined->IsValid());
}

}  // namespace
