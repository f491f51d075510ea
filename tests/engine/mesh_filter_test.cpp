/*
 * Exercises MeshFilter from JSON document to finished mesh. Documents are written to a temporary
 * directory, loaded through the AssetDatabase and instantiated in the scene, after which GetMesh
 * shows what the component ended up with. The tests check the sizes of procedural shapes, the
 * errors for bad fields, and the sharing of one mesh between components until MeshForEdit gives
 * the editing one its own. The last ones cover how long a built shape lives and how a shape that
 * cannot be made is reported.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshOps.h"
#include "engine/mesh/MeshTypes.h"
#include "engine/mesh/Shapes.h"
#include "engine/template/AssetDatabase.h"
#include "engine/template/StateDump.h"

using namespace Engine;

namespace {

class MeshFilterTest : public ::testing::Test {
protected:
    // The mesh types are registered and the directory exists before a test body writes or loads
    // its first document.
    MeshFilterTest() {
        RegisterMeshTypes();
        std::filesystem::create_directories(root);
    }
    ~MeshFilterTest() override { std::filesystem::remove_all(root); }
    // The stream is a temporary, so it is closed and flushed at the end of the statement and the
    // file is complete before anything loads it.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
    // Returns the text of the TemplateError, or "loaded" if nothing was thrown, so a document
    // accepted by mistake shows up as a failed search for the message.
    std::string LoadError(const std::string& path) {
        try {
            db.LoadTemplate(path);
        } catch (const TemplateError& e) {
            return e.what();
        }
        return "loaded";
    }
    // Sets the shape before anything asks for the mesh; the first GetMesh then finds it without a
    // call to RebuildShape.
    MeshFilter& MakeGem(const char* name = "Gem") {
        auto& filter = scene.CreateObject(name).AddComponent<MeshFilter>();
        filter.Shape = "gem:Pear";
        return filter;
    }

    World world;
    Scene& scene = world.GetScene();
    // The process id and the test name keep apart runs that happen at the same time. It is
    // declared before db because members are initialised in that order and db takes the path.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("vorel-mesh-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    AssetDatabase db{root};
};

TEST_F(MeshFilterTest, DocumentsGiveObjectsProceduralShapesSizedByTheirFields) {
    Write("props.json", R"({"name": "Props", "children": [
        {"name": "Crate", "components": [{"type": "MeshFilter", "fields": {"Shape": "box", "ShapeSize": [2, 1, 4]}}]},
        {"name": "Pipe", "components": [{"type": "MeshFilter", "fields": {"Shape": "cylinder", "ShapeSize": [0.5, 3, 0.5], "ShapeSegments": 6}}]},
        {"name": "Ring", "components": [{"type": "MeshFilter", "fields": {"Shape": "torus", "ShapeTube": 0.2}}]},
        {"name": "Ball", "components": [{"type": "MeshFilter", "fields": {"Shape": "sphere", "ShapeRings": 4, "ShapeSegments": 5}}]},
        {"name": "Gem", "components": [{"type": "MeshFilter", "fields": {"Shape": "gem:Marquise", "ShapeSize": [0.5, 0.5, 0.5]}}]},
        {"name": "Arch", "components": [{"type": "MeshFilter", "fields": {"Shape": "arch", "ShapeSize": [5.6, 4.2, 0.5], "ShapeTube": 0.06, "ShapeSegments": 16}}]},
        {"name": "Door", "components": [{"type": "MeshFilter", "fields": {"Shape": "panel", "ShapeSize": [4.4, 3, 0.12], "ShapeTube": 0.1}}]},
        {"name": "Spike", "components": [{"type": "MeshFilter", "fields": {"Shape": "cone", "ShapeSize": [0.4, 0.8, 0.4], "ShapeSegments": 8}}]},
        {"name": "Coin", "components": [{"type": "MeshFilter", "fields": {"Shape": "coin", "ShapeSize": [0.8, 0.1, 0.8], "ShapeSegments": 20}}]},
        {"name": "Bare", "components": [{"type": "MeshFilter"}]}]})");
    GameObject& props = scene.Instantiate(db.LoadTemplate("props.json"));
    // A zero in Extent or in Triangles means that this axis or the count is not checked, which
    // suits shapes whose exact figure is awkward to state.
    struct Case {
        const char* Child;
        Vec3 Extent;
        size_t Triangles;
    };
    // The counts follow from the fields: the pipe has two triangles for each of 6 sides and 6 in
    // each end, 24 in all. The ball of 4 rings and 5 segments has two bands of 10 and 5 at each
    // pole, 30 in all. The ring names no counts, so its 576 come from the default 24 by 12 grid.
    const Case cases[] = {
        {"Crate", {2, 1, 4}, 12},
        {"Pipe", {0.5f, 3, 0.5f * std::sqrt(3.0f) / 2}, 4 * 6},  // six sides: corner to corner along x, flat to flat along z
        {"Ring", {1, 0.2f, 1}, 2 * 24 * 12},
        {"Ball", {0, 1, 0}, 2 * 5 * 3},  // only the pole-to-pole height is exact
        {"Gem", {0.25f, 0, 0.5f}, 0},
        // Made at their size: the bar and the corners are not stretched.
        {"Arch", {5.6f, 4.2f, 0.5f}, 0},
        {"Door", {4.4f, 3, 0.12f}, 0},
        {"Spike", {0.4f, 0.8f, 0.4f}, 8 + 8},  // eight sides and the base fanned from its centre
        {"Coin", {0.8f, 0.1f, 0.8f}, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Child);
        const Mesh* mesh = props.FindChild(c.Child)->GetComponent<MeshFilter>()->GetMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(MeshOps::IsClosed(*mesh));
        auto [lo, hi] = mesh->Bounds();
        for (int axis = 0; axis < 3; ++axis)
            if (c.Extent[axis] > 0) {
                EXPECT_NEAR(hi[axis] - lo[axis], c.Extent[axis], 1e-4f) << "axis " << axis;
            }
        if (c.Triangles) {
            EXPECT_EQ(mesh->TriangleCount(), c.Triangles);
        }
    }
    // With neither a shape nor a mesh there is nothing to build, and null is the normal answer.
    EXPECT_EQ(props.FindChild("Bare")->GetComponent<MeshFilter>()->GetMesh(), nullptr);

    // The dump describes a mesh by a summary with its triangle count rather than by its arrays,
    // and writes null where there is none; child 9 is Bare.
    Json dump = DumpState(props);
    auto& crate = dump["children"][0]["components"][0]["fields"];
    EXPECT_EQ(crate["Shape"], "box");
    EXPECT_EQ(crate["Mesh"]["triangles"], 12);
    EXPECT_TRUE(dump["children"][9]["components"][0]["fields"]["Mesh"].is_null());
}

TEST_F(MeshFilterTest, DocumentsThatNameNoShapeOrABrokenMeshAreRefusedNamingTheField) {
    // Index 2 is one past the end of two positions, so the mesh itself is at fault while its JSON
    // is well formed.
    Write("broken-mesh.json", R"({"type": "Mesh", "fields": {"Positions": [[0, 0, 0], [1, 0, 0]], "SubMeshes": [[0, 1, 2]]}})");
    struct Case {
        const char* Fields;
        const char* Message;
    };
    const Case cases[] = {
        {R"({"Shape": "gem:Round"})", "MeshFilter.Shape: unknown shape \"gem:Round\"; expected one of box, cylinder"},
        {R"({"Shape": "Box"})", "MeshFilter.Shape: unknown shape \"Box\""},
        {R"({"Shape": 3})", "MeshFilter.Shape: expected a shape name"},
        {R"({"Mesh": "box"})", "MeshFilter.Mesh: expected null or {\"asset\": path}"},
        {R"({"Mesh": {"asset": "broken-mesh.json"}})", "MeshFilter.Mesh: mesh asset \"broken-mesh.json\" has arrays"},
    };
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.Fields);
        // Each case has a file of its own, bad0.json for the first, so the expected text can name
        // exactly the document that failed.
        std::string file = "bad" + std::to_string(n++) + ".json";
        Write(file, std::string(R"({"name": "Track", "children": [{"name": "Rock", "components": [{"type": "MeshFilter", "fields": )") +
                        c.Fields + "}]}]}");
        std::string error = LoadError(file);
        // Only the start of each message is given, so a search is used; the file name and the path
        // Track/Rock must come directly before it.
        EXPECT_NE(error.find(file + ": Track/Rock: " + c.Message), std::string::npos) << error;
    }
}

TEST_F(MeshFilterTest, MeshAssetsAreSharedAndNeverEditedInPlace) {
    // A corner tetrahedron with three legs of length 1, its four faces wound outwards, so its
    // volume is 1/6.
    Write("wedge.json", R"({"type": "Mesh", "fields": {"Name": "Wedge",
        "Positions": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]],
        "SubMeshes": [[0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3]]}})");
    Write("wedges.json", R"({"name": "Wedges", "children": [
        {"name": "A", "components": [{"type": "MeshFilter", "fields": {"Mesh": {"asset": "wedge.json"}, "Shape": "box"}}]},
        {"name": "B", "components": [{"type": "MeshFilter", "fields": {"Mesh": {"asset": "wedge.json"}}}]}]})");
    GameObject& wedges = scene.Instantiate(db.LoadTemplate("wedges.json"));
    auto* a = wedges.FindChild("A")->GetComponent<MeshFilter>();
    auto* b = wedges.FindChild("B")->GetComponent<MeshFilter>();
    // The cast to a reference throws if the asset is not a Mesh, and the address serves below to
    // tell sharing from copying.
    auto& asset = dynamic_cast<Mesh&>(db.LoadAsset("wedge.json"));
    EXPECT_EQ(a->GetMesh(), &asset) << "a held mesh wins over the shape";
    EXPECT_EQ(b->GetMesh(), &asset);
    EXPECT_TRUE(MeshOps::IsClosed(asset));
    EXPECT_NEAR(MeshOps::Volume(asset), 1.0f / 6, 1e-6f);

    // Editing must first give A its own copy, since the database and B still hold the asset.
    // Raising the top corner from 1 to 2 doubles the volume to 2/6 in that copy alone.
    a->MeshForEdit().Positions[3].z = 2;
    EXPECT_NE(a->GetMesh(), &asset);
    EXPECT_NEAR(MeshOps::Volume(*a->GetMesh()), 2.0f / 6, 1e-6f);
    EXPECT_EQ(asset.Positions[3].z, 1.0f);
    EXPECT_EQ(b->GetMesh(), &asset);
}

TEST_F(MeshFilterTest, CopiesShareTheMeshUntilOneOfThemEditsIt) {
    MeshFilter& original = MakeGem();
    const Mesh* built = original.GetMesh();
    ASSERT_NE(built, nullptr);
    float volume = MeshOps::Volume(*built);

    // The second copy is made from the first, so sharing has to survive a chain of copies.
    MeshFilter& copy = scene.Instantiate(original);
    MeshFilter& copyOfCopy = scene.Instantiate(copy);
    EXPECT_EQ(copy.GetMesh(), built);
    EXPECT_EQ(copyOfCopy.GetMesh(), built);

    // A collider took the mesh before the edit; it keeps the version it took.
    std::shared_ptr<const Mesh> collidersView = copy.SharedMesh();
    // The revision must grow when the mesh is handed out for editing, which lets a holder of an
    // older version notice the change.
    uint32_t revision = copy.Revision();
    Mesh& own = copy.MeshForEdit();
    EXPECT_GT(copy.Revision(), revision);
    // Halving all three axes leaves 0.5 * 0.5 * 0.5 = 1/8 of the volume.
    MeshOps::Transform(own, glm::scale(Mat4(1), Vec3(0.5f)));
    EXPECT_EQ(copy.GetMesh(), &own);
    EXPECT_NEAR(MeshOps::Volume(*copy.GetMesh()), volume / 8, 1e-5f);
    EXPECT_EQ(original.GetMesh(), built);
    EXPECT_EQ(copyOfCopy.GetMesh(), built);
    EXPECT_NEAR(MeshOps::Volume(*built), volume, 1e-6f);
    EXPECT_EQ(collidersView.get(), built);

    // Once its own, further edits go to the same mesh; a new copy shares the edited one.
    collidersView.reset();
    EXPECT_EQ(&copy.MeshForEdit(), &own);
    // Making this copy gives the edited mesh a second holder, so the next MeshForEdit has to split
    // again; otherwise clearing the positions would empty this copy too.
    MeshFilter& copyOfEdited = scene.Instantiate(copy);
    EXPECT_EQ(copyOfEdited.GetMesh(), &own);
    copy.MeshForEdit().Positions.clear();
    EXPECT_NEAR(MeshOps::Volume(*copyOfEdited.GetMesh()), volume / 8, 1e-5f) << "the edit leaked into a copy";

    // Meshes set from code are shared the same way.
    auto slab = std::shared_ptr<Mesh>(Shapes::Box({1, 0.1f, 1}));
    // The local pointer slab stays alive, so the filter is not the sole holder and its edit must
    // go to another mesh.
    original.SetSharedMesh(slab);
    EXPECT_EQ(original.GetMesh(), slab.get());
    EXPECT_NE(&original.MeshForEdit(), slab.get()) << "the caller still holds it";
}

TEST_F(MeshFilterTest, CopiesOfATemplateShareOneBuiltShapeAndFreeItWithTheLastHolder) {
    Write("pickup.json", R"({"name": "Pickup", "components": [{"type": "MeshFilter", "fields": {"Shape": "gem:Octa"}}]})");
    GameObject& templ = db.LoadTemplate("pickup.json");
    // Counted once the template is loaded but before any copy exists, so a shape left behind by
    // the copies would raise the figure.
    size_t before = Object::LiveCount();
    {
        GameObject& first = scene.Instantiate(templ);
        GameObject& second = scene.Instantiate(templ);
        const Mesh* shared = first.GetComponent<MeshFilter>()->GetMesh();
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(second.GetComponent<MeshFilter>()->GetMesh(), shared);
        scene.DestroyImmediate(first);
        scene.DestroyImmediate(second);
    }
    EXPECT_EQ(Object::LiveCount(), before) << "the shape outlived every object that used it";
}

TEST_F(MeshFilterTest, AShapeThatCannotBeMadeIsReportedOnceAndLeavesNoMesh) {
    LogCapture log;
    auto& filter = scene.CreateObject("Floor").AddComponent<MeshFilter>();
    filter.Shape = "box";
    filter.ShapeSize = {1, 0, 1};
    // A height of 0 makes no solid. The second call must return null again without adding to the
    // log.
    EXPECT_EQ(filter.GetMesh(), nullptr);
    EXPECT_EQ(filter.GetMesh(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"MeshFilter on Floor: cannot make shape \"box\" (unknown name, a size that is not "
                                       "positive, or a torus tube outside 0..0.5)"});

    filter.ShapeSize = {1, 0.2f, 1};
    EXPECT_EQ(filter.GetMesh(), nullptr) << "fields changed in code take effect on RebuildShape";
    // The rebuild drops the remembered failure and reads the fields again: 1 * 0.2 * 1 gives the
    // volume 0.2.
    filter.RebuildShape();
    ASSERT_NE(filter.GetMesh(), nullptr);
    EXPECT_NEAR(MeshOps::Volume(*filter.GetMesh()), 0.2f, 1e-5f);

    filter.Shape = "torus";
    // A tube of exactly 0.5 is already refused. The box built before must not remain, and since
    // this is a new attempt it logs a second error.
    filter.ShapeTube = 0.5f;
    filter.RebuildShape();
    EXPECT_EQ(filter.GetMesh(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
}

}  // namespace
