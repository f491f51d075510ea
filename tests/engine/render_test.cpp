/*
 * Checks materials as bags of named properties and the way a renderer chooses between a shared
 * material and one of its own. The first tests work on objects built in code: reads, defaults,
 * copy on first use and instantiation. The last ones write JSON documents into a temporary
 * directory, load them through the asset database and inspect the resulting renderers, the dumped
 * state or the error text. The fixture gives each test its own world and directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/template/AssetDatabase.h"
#include "engine/template/StateDump.h"

using namespace Engine;

namespace {

const Rgba c_red{1, 0, 0, 1};
const Rgba c_blue{0, 0, 1, 1};

class RenderTest : public ::testing::Test {
protected:
    RenderTest() {
        // Comes before any document is loaded, because the documents name the Renderer and
        // Material types. The fixture is built anew for each test, so the call has to bear
        // repetition within one process.
        RegisterRenderTypes();
        std::filesystem::create_directories(root);
    }
    ~RenderTest() override { std::filesystem::remove_all(root); }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test loads it.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

    World world;
    Scene& scene = world.GetScene();
    // The process id and the test name together keep tests that run at the same time out of each
    // other's files.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("vorel-render-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Members are initialised in the order they are declared, so `root` has to stay above this
    // one. The directory itself is created later, in the constructor body.
    AssetDatabase db{root};
};

TEST_F(RenderTest, MaterialKeepsEachKindOfPropertyByNameAndOverwritesInPlace) {
    Material m;
    m.SetFloat("_Smoothness", 0.25f);
    m.SetColor("_BaseColor", c_red);
    m.SetVectorArray("_planePositions", {Vec4(1, 2, 3, 0), Vec4(4, 5, 6, 0)});
    m.SetTexture("_NormalMap", "cut_normals");
    // Setting a name again replaces the value, so the reads below expect blue and 0.75.
    m.SetColor("_BaseColor", c_blue);
    m.SetFloat("_Smoothness", 0.75f);

    EXPECT_FLOAT_EQ(m.GetFloat("_Smoothness"), 0.75f);
    EXPECT_EQ(m.GetColor("_BaseColor"), c_blue);
    EXPECT_EQ(m.GetVectorArray("_planePositions"), (std::vector<Vec4>{Vec4(1, 2, 3, 0), Vec4(4, 5, 6, 0)}));
    EXPECT_EQ(m.GetTexture("_NormalMap"), "cut_normals");
    // The same name under another kind is another property.
    EXPECT_FLOAT_EQ(m.GetFloat("_BaseColor"), 0.0f);
}

TEST_F(RenderTest, PropertiesNeverSetReadAsEmptyValues) {
    Material m;
    // Getters return zero, empty or transparent black for a missing name, so HasProperty is what
    // tells an unset value from one set to zero.
    EXPECT_FALSE(m.HasProperty("_BaseColor"));
    EXPECT_FLOAT_EQ(m.GetFloat("_Glow"), 0.0f);
    EXPECT_EQ(m.GetColor("_BaseColor"), (Rgba{0, 0, 0, 0}));
    EXPECT_TRUE(m.GetVectorArray("_planePositions").empty());
    EXPECT_EQ(m.GetTexture("_NormalMap"), "");
    m.SetTexture("_NormalMap", "n");
    EXPECT_TRUE(m.HasProperty("_NormalMap"));
}

TEST_F(RenderTest, OwnMaterialIsCopiedFromTheSharedOneOnFirstUseAndChangesNoOtherRenderer) {
    Material shared;
    shared.SetColor("_BaseColor", c_red);
    auto& a = scene.CreateObject("A").AddComponent<Renderer>();
    auto& b = scene.CreateObject("B").AddComponent<Renderer>();
    a.SharedMaterial = &shared;
    b.SharedMaterial = &shared;
    EXPECT_FALSE(a.HasOwnMaterial());
    // Asking what is drawn makes no copy; the renderer still points at the shared material itself.
    EXPECT_EQ(a.DrawnMaterial(), &shared);

    // This call makes the copy. From here on `a` draws its own material, and changes to it reach
    // neither the shared one nor `b`.
    Material& own = a.GetMaterial();
    EXPECT_EQ(&own, &a.GetMaterial());  // made once
    EXPECT_EQ(own.GetColor("_BaseColor"), c_red);
    own.SetColor("_BaseColor", c_blue);
    EXPECT_EQ(a.DrawnMaterial(), &own);
    EXPECT_EQ(shared.GetColor("_BaseColor"), c_red);
    EXPECT_EQ(b.DrawnMaterial()->GetColor("_BaseColor"), c_red);

    // Without a shared material the own one starts empty.
    auto& bare = scene.CreateObject("C").AddComponent<Renderer>();
    // With neither material there is nothing to draw, so callers must expect null here.
    EXPECT_EQ(bare.DrawnMaterial(), nullptr);
    EXPECT_FALSE(bare.GetMaterial().HasProperty("_BaseColor"));
}

TEST_F(RenderTest, CopyOfAnObjectKeepsItsCurrentLookInAMaterialOfItsOwn) {
    Material shared;
    auto& original = scene.CreateObject("Gem").AddComponent<Renderer>();
    original.SharedMaterial = &shared;
    original.GetMaterial().SetColor("_BaseColor", c_blue);

    auto& copy = scene.Instantiate(original);
    ASSERT_TRUE(copy.HasOwnMaterial());
    // The copy still refers to the shared material although it draws its own, which starts out
    // blue like the original's.
    EXPECT_EQ(copy.SharedMaterial.TryGet(), &shared);
    EXPECT_EQ(copy.GetMaterial().GetColor("_BaseColor"), c_blue);
    // Painting the copy red while the original stays blue shows that the two hold separate
    // materials.
    copy.GetMaterial().SetColor("_BaseColor", c_red);
    EXPECT_EQ(original.GetMaterial().GetColor("_BaseColor"), c_blue);
    // The copy's material outlives the original's.
    scene.DestroyImmediate(original.Owner());
    EXPECT_EQ(copy.GetMaterial().GetColor("_BaseColor"), c_red);
}

TEST_F(RenderTest, DocumentsNameASharedMaterialAssetOrGiveTheirOwnProperties) {
    Write("gem.json", R"({"type": "Material", "fields": {
        "Colors": [{"Name": "_BaseColor", "Value": "#ff0000"}],
        "Floats": [{"Name": "_Smoothness", "Value": 0.5}]}})");
    Write("thing.json", R"({"name": "Thing", "children": [
        {"name": "Shared", "components": [{"type": "Renderer", "fields": {"SharedMaterial": {"asset": "gem.json"}}}]},
        {"name": "Own", "components": [{"type": "Renderer", "enabled": false, "fields": {"Material": {
            "VectorArrays": [{"Name": "_planePositions", "Value": [[0, 1, 0, 2]]}],
            "Textures": [{"Name": "_NormalMap", "Value": "cut"}]}}}]}]})");
    GameObject& thing = scene.Instantiate(db.LoadTemplate("thing.json"));
    auto* shared = thing.Child(0).GetComponent<Renderer>();
    auto* own = thing.Child(1).GetComponent<Renderer>();
    ASSERT_NE(shared->SharedMaterial.TryGet(), nullptr);
    EXPECT_EQ(shared->DrawnMaterial()->GetColor("_BaseColor"), c_red);
    EXPECT_FLOAT_EQ(shared->DrawnMaterial()->GetFloat("_Smoothness"), 0.5f);
    // The document's "enabled" flag sits beside "fields" and applies to the component, not to the
    // material.
    EXPECT_FALSE(own->Enabled());
    ASSERT_TRUE(own->HasOwnMaterial());
    EXPECT_EQ(own->GetMaterial().GetVectorArray("_planePositions"), std::vector<Vec4>{Vec4(0, 1, 0, 2)});
    EXPECT_EQ(own->GetMaterial().GetTexture("_NormalMap"), "cut");

    Json dump = DumpState(thing);
    // An own material is written out in full, in the same shape the document used.
    EXPECT_EQ(dump["children"][1]["components"][0]["fields"]["Material"]["Textures"][0]["Value"], "cut");
    // A renderer without its own material dumps null in this field, even though it draws a shared
    // one.
    EXPECT_TRUE(dump["children"][0]["components"][0]["fields"]["Material"].is_null());
}

TEST_F(RenderTest, AMaterialThatDoesNotFitIsRefusedNamingTheField) {
    // "red" is text where a colour is needed; the valid document above writes "#ff0000".
    Write("bad.json", R"({"name": "Bad", "components": [{"type": "Renderer", "fields": {"Material": {
        "Colors": [{"Name": "_BaseColor", "Value": "red"}]}}}]})");
    try {
        db.LoadTemplate("bad.json");
        // Reached if loading did not throw, which makes a silently accepted document a failure.
        FAIL() << "loaded";
    } catch (const TemplateError& e) {
        // The message has to lead to the exact spot: file, object, component, field and the index
        // in the list, here Colors[0].
        EXPECT_NE(std::string(e.what()).find("bad.json: Bad: Renderer.Material.Colors[0].Value: expected a colour"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
