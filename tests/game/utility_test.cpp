/*
 * Checks three helpers: a keyed table that keeps a list of entries with an index beside it, a
 * component that spins its object, and one that switches a renderer by distance to the main
 * camera. The table is tested directly and through JSON documents written to a temporary directory
 * and loaded through the asset database. The two components are tested in a live scene by
 * advancing frames and then reading the object's state.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "COLOR.h"
#include "ColorConstants.h"
#include "Flow/CutType.h"
#include "Flow/ProgressionTypes.h"
#include "GameFixture.h"
#include "Utility/EnableByDistance.h"
#include "Utility/Rotator.h"
#include "Utility/SerializedDictionary.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/log/Log.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/template/AssetDatabase.h"

namespace {

using Engine::GameObject;
using Engine::Rgba;
using Engine::Vec3;
using Vorel::Flow::CutType;
using Palette = Vorel::Utility::SerializedDictionary<COLOR, Rgba>;

const Rgba c1{1, 0, 0, 1};
const Rgba c2{0, 0, 1, 1};
const Rgba c3{0.5f, 0.5f, 0.5f, 1};

/// A component with a keyed table of objects, like the carat pickup's cuts.
class CutTable : public Engine::Component {
public:
    Vorel::Utility::SerializedDictionary<CutType, Engine::Handle<GameObject>> Cuts;
    static void Fields(Engine::FieldList& f) { f.Add("Cuts", &CutTable::Cuts); }
};

// Registers the types by name before a document can mention them, and gives each test a directory
// of its own for those documents.
class UtilityTest : public Vorel::Testing::GameFixture {
protected:
    UtilityTest() {
        Vorel::Flow::RegisterProgressionTypes();
        Engine::RegisterRenderTypes();
        Engine::RegisterType<CutTable>("CutTable");
        std::filesystem::create_directories(root);
    }
    ~UtilityTest() override { std::filesystem::remove_all(root); }

    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a test loads it.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

    // Process id and test name make the path distinct, so tests running in parallel processes do
    // not delete each other's files. Must stay declared above db, which is initialised from it.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("vorel-utility-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Engine::AssetDatabase db{root};
};

// ---- keyed map ----------------------------------------------------------------------

TEST_F(UtilityTest, DuplicateKeysAreReportedOnceEachAndTheFirstEntryWins) {
    // RED appears three times and BLUE once. The first RED answers lookups and the two later ones
    // cause one message each: two keys, four listed entries, two errors.
    Palette colors({{COLOR::RED, c1}, {COLOR::BLUE, c2}, {COLOR::RED, c3}, {COLOR::RED, c2}});
    EXPECT_EQ(colors.Count(), 2u);
    EXPECT_EQ(colors[COLOR::RED], c1);
    EXPECT_EQ(colors[COLOR::BLUE], c2);
    EXPECT_EQ(colors.Elements().size(), 4u);  // the designer still sees every entry
    EXPECT_EQ(colors.Keys(), (std::vector<COLOR>{COLOR::RED, COLOR::BLUE}));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"An entry with the RED key exist!", "An entry with the RED key exist!"}));
}

TEST_F(UtilityTest, ReadingOrWritingAKeyNeverEnteredFailsNamingItAndAddsNothing) {
    Palette colors({{COLOR::RED, c1}});
    const Palette& readOnly = colors;
    // The unary plus turns each lambda into a plain function pointer, which gives the three one
    // common type for the braced list. They cover a read, a write and a read through a const
    // reference.
    for (auto attempt : {+[](Palette& p) { (void)p[COLOR::PINK]; }, +[](Palette& p) { p[COLOR::PINK] = c2; },
                         +[](Palette& p) { (void)static_cast<const Palette&>(p)[COLOR::PINK]; }}) {
        try {
            attempt(colors);
            ADD_FAILURE() << "a missing key was read";
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find("PINK"), std::string::npos) << e.what();
        }
    }
    EXPECT_FALSE(readOnly.ContainsKey(COLOR::PINK));
    EXPECT_EQ(colors.Count(), 1u);
    EXPECT_EQ(colors.Elements().size(), 1u);
}

TEST_F(UtilityTest, WritingThroughTheIndexChangesTheStoredList) {
    Palette colors({{COLOR::BLUE, c2}, {COLOR::RED, c1}});
    colors[COLOR::RED] = c3;
    // RED sits at position 1. If the index held a copy of the value, the write would show in the
    // lookup but not here.
    EXPECT_EQ(colors.Elements()[1].Value, c3);
    EXPECT_EQ(colors[COLOR::RED], c3);
}

TEST_F(UtilityTest, AddAppendsAndRefusesAPresentKeyWithoutTouchingTheList) {
    Palette colors;
    colors.Add(COLOR::GREEN, c1);
    colors.Add(COLOR::WHITE, c2);
    EXPECT_THROW(colors.Add(COLOR::GREEN, c3), std::invalid_argument);
    ASSERT_EQ(colors.Elements().size(), 2u);
    EXPECT_EQ(colors.Elements()[1].Key, COLOR::WHITE);
    EXPECT_EQ(colors[COLOR::GREEN], c1);
}

TEST_F(UtilityTest, RemoveDropsTheIndexedEntryAndKeepsLaterKeysReachable) {
    // Removing RED takes out position 0 and leaves BLUE, the second RED and PEAR at positions 0, 1
    // and 2.
    Palette colors({{COLOR::RED, c1}, {COLOR::BLUE, c2}, {COLOR::RED, c3}, {COLOR::PEAR, c3}});
    EXPECT_FALSE(colors.Remove(COLOR::PINK));
    EXPECT_EQ(colors.Elements().size(), 4u);

    EXPECT_TRUE(colors.Remove(COLOR::RED));
    EXPECT_FALSE(colors.ContainsKey(COLOR::RED));  // the later duplicate was never indexed
    ASSERT_EQ(colors.Elements().size(), 3u);
    EXPECT_EQ(colors.Elements()[1].Value, c3);  // the duplicate stays in the list
    // Entries behind the removed one moved up; the index must follow them.
    EXPECT_EQ(colors[COLOR::BLUE], c2);
    EXPECT_EQ(colors[COLOR::PEAR], c3);
    // PEAR and the leftover RED both hold c3, so reading PEAR cannot tell a right index from one
    // that is off by one. Writing c1 and finding it at position 2 can.
    colors[COLOR::PEAR] = c1;
    EXPECT_EQ(colors.Elements()[2].Value, c1);
    EXPECT_FALSE(colors.Remove(COLOR::RED));
}

TEST_F(UtilityTest, ClearEmptiesTheListAndTheIndex) {
    Palette colors({{COLOR::RED, c1}, {COLOR::BLUE, c2}});
    colors.Clear();
    EXPECT_EQ(colors.Count(), 0u);
    EXPECT_TRUE(colors.Elements().empty());
    EXPECT_FALSE(colors.ContainsKey(COLOR::RED));
    colors.Add(COLOR::RED, c3);  // usable again
    EXPECT_EQ(colors[COLOR::RED], c3);
}

TEST_F(UtilityTest, ATableInADocumentIsIndexedAfterLoadAndItsReferencesFollowACopy) {
    // The @ values name children by id. Pear is entered twice with different targets, first
    // PearCut and then TriCut, so the lookup below shows which entry was indexed.
    Write("pickup.json", R"({"name": "Pickup", "components": [{"type": "CutTable", "fields": {"Cuts": [
        {"Key": "Pear", "Value": "@pear"}, {"Key": "Tri", "Value": "@tri"}, {"Key": "Pear", "Value": "@tri"}]}}],
      "children": [{"name": "PearCut", "id": "pear"}, {"name": "TriCut", "id": "tri"}]})");
    GameObject& templ = db.LoadTemplate("pickup.json");
    EXPECT_EQ(Errors(), std::vector<std::string>{"An entry with the Pear key exist!"});

    GameObject& copy = scene.Instantiate(templ);
    auto& cuts = copy.GetComponent<CutTable>()->Cuts;
    EXPECT_EQ(cuts.Count(), 2u);
    EXPECT_EQ(cuts[CutType::Pear].TryGet(), copy.FindChild("PearCut"));
    EXPECT_EQ(cuts[CutType::Tri].TryGet(), copy.FindChild("TriCut"));
    EXPECT_EQ(cuts.Elements()[2].Value.TryGet(), copy.FindChild("TriCut"));
    // A copy is read back like a load, so its duplicate is reported again.
    EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(UtilityTest, APaletteWithoutEveryColourIsRefusedNamingTheMissingOne) {
    Write("palette.json", R"({"type": "ColorConstants", "fields": {"Colors": [
        {"Key": "BLUE", "Value": "#0000ff"}, {"Key": "GREEN", "Value": "#00ff00"}, {"Key": "RED", "Value": "#ff0000"},
        {"Key": "ORANGE", "Value": "#ff8000"}, {"Key": "DIRTY", "Value": "#604020"}, {"Key": "WHITE", "Value": "#ffffff"},
        {"Key": "PEAR", "Value": "#d0e060"}]}})");
    try {
        db.LoadAsset("palette.json");
        FAIL() << "loaded";
    } catch (const Engine::TemplateError& e) {
        EXPECT_EQ(std::string(e.what()), "palette.json: palette.json: ColorConstants.Colors: the palette has no colour for PINK");
    }
}

TEST_F(UtilityTest, ACompletePaletteResolvesEveryColourAndReportsDuplicates) {
    // Built from the enum's own name table, so a colour added there is entered here as well; the
    // count of 8 below then has to follow. Each generated entry ends in a comma because the second
    // WHITE comes after it.
    std::string entries;
    for (auto& [color, name] : Engine::EnumNames<COLOR>::Values)
        entries += R"({"Key": ")" + std::string(name) + R"(", "Value": [0.1, 0.2, 0.3]},)";
    Write("palette.json", R"({"type": "ColorConstants", "fields": {"Colors": [)" + entries +
                              R"({"Key": "WHITE", "Value": "#000000"}]}})");
    auto& palette = dynamic_cast<ColorConstants&>(db.LoadAsset("palette.json"));
    EXPECT_EQ(palette.Colors.Count(), 8u);
    EXPECT_EQ(palette.Colors[COLOR::WHITE], (Rgba{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(Errors(), std::vector<std::string>{"An entry with the WHITE key exist!"});
}

// ---- rotator ------------------------------------------------------------------------

struct SpinCase {
    const char* Name;
    Vec3 Start;     ///< starting Euler angles, degrees
    Vec3 Rotation;  ///< degrees per second per unit of speed
    float Speed;
    bool Active;
    bool Enabled;
    Vec3 Turned;  ///< expected turn after one second, about the object's own axes
};

TEST_F(UtilityTest, RotatorTurnsAboutItsOwnAxesOnlyWhileActiveAndEnabled) {
    // The turn is rotation times speed times one second: 90 degrees at speed 2 gives 180, and 45
    // at speed -1 gives -45. The tilted and leaning rows start away from upright, where own axes
    // and world axes differ.
    const SpinCase cases[] = {
        {"upright", {0, 0, 0}, {0, 90, 0}, 2, true, true, {0, 180, 0}},
        {"tilted", {90, 0, 0}, {0, 90, 0}, 1, true, true, {0, 90, 0}},
        {"leaning", {0, 0, 30}, {45, 0, 0}, -1, true, true, {-45, 0, 0}},
        {"inactive", {0, 0, 0}, {0, 90, 0}, 2, false, true, {0, 0, 0}},
        {"disabled", {0, 0, 0}, {0, 90, 0}, 2, true, false, {0, 0, 0}},
    };
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(c.Name);
        GameObject& gem = scene.CreateObject(c.Name);
        gem.GetTransform().SetLocalEulerAngles(c.Start);
        auto& rotator = gem.AddComponent<Vorel::Utility::Rotator>();
        rotator.Rotation = c.Rotation;
        rotator.Speed = c.Speed;
        rotator.Active = c.Active;
        rotator.SetEnabled(c.Enabled);
        Frames(60);
        // The turn is on the right of the product, which applies it in the object's own frame;
        // swapped, it would be about the world's axes.
        const Engine::Quat expected = Engine::Euler(c.Start) * Engine::Euler(c.Turned);
        // Orientations are compared by the angle between them, since different Euler triples can
        // describe the same one.
        EXPECT_LT(Engine::AngleBetween(gem.GetTransform().Rotation(), expected), 0.05f);
        scene.DestroyImmediate(gem);
    }
}

// ---- distance culling ---------------------------------------------------------------

class EnableByDistanceTest : public UtilityTest {
protected:
    // The scene belongs to the base fixture and exists before this initialiser runs, so the
    // reference can be bound here. The tag is what makes the object count as the main camera.
    EnableByDistanceTest() : camera(scene.CreateObject("Camera")) { camera.Tag = "MainCamera"; }
    Engine::Renderer& Prop(Vec3 position) {
        GameObject& prop = scene.CreateObject("Prop");
        prop.GetTransform().SetPosition(position);
        auto& renderer = prop.AddComponent<Engine::Renderer>();
        prop.AddComponent<Vorel::Utility::EnableByDistance>();
        return renderer;
    }
    GameObject& camera;
};

TEST_F(EnableByDistanceTest, DrawnOnlyWhenStrictlyCloserThanTheDistance) {
    struct Case {
        Vec3 Position;
        bool Drawn;
    };
    // With the limit at 30, (18, 24) lies exactly on it because 324 + 576 = 900, and is not drawn.
    // Moving x to 17.9 gives about 29.94, which is.
    const Case cases[] = {{{0, 0, 29.9f}, true}, {{0, 0, 30}, false}, {{0, 0, -31}, false},
                          {{18, 0, 24}, false},  {{17.9f, 0, 24}, true}, {{0, 0, 0}, true}};
    for (const Case& c : cases) {
        auto& renderer = Prop(c.Position);
        renderer.SetEnabled(!c.Drawn);  // so each case has to change it
        Frames(1);
        EXPECT_EQ(renderer.Enabled(), c.Drawn) << c.Position.x << ", " << c.Position.z;
    }
}

TEST_F(EnableByDistanceTest, FollowsTheCameraAndItsOwnDistanceSetting) {
    // Ten units away is drawn. The camera then moves back to z = -25, making it 35, past the
    // default 30, until the limit is raised to 40.
    auto& near = Prop({0, 0, 10});
    Frames(1);
    EXPECT_TRUE(near.Enabled());
    camera.GetTransform().SetPosition({0, 0, -25});
    Frames(1);
    EXPECT_FALSE(near.Enabled());
    near.GetComponent<Vorel::Utility::EnableByDistance>()->Distance = 40;
    Frames(1);
    EXPECT_TRUE(near.Enabled());
}

TEST_F(EnableByDistanceTest, FindsANewMainCameraAndLeavesTheRendererAloneWithoutOne) {
    auto& prop = Prop({0, 0, 50});
    Frames(1);
    EXPECT_FALSE(prop.Enabled());
    scene.DestroyImmediate(camera);
    prop.SetEnabled(true);
    Frames(1);
    EXPECT_TRUE(prop.Enabled());  // no camera: nothing to measure against

    GameObject& other = scene.CreateObject("Other camera");
    // Only 5 units from the prop, so tagging this camera leaves the renderer on. The move to z =
    // 100 makes it 50 and shows that the new camera really is being followed.
    other.GetTransform().SetPosition({0, 0, 45});
    Frames(1);
    EXPECT_TRUE(prop.Enabled());  // untagged: not the main camera
    other.Tag = "MainCamera";
    Frames(1);
    EXPECT_TRUE(prop.Enabled());
    other.GetTransform().SetPosition({0, 0, 100});
    Frames(1);
    EXPECT_FALSE(prop.Enabled());

    // An object without a renderer has nothing to switch.
    scene.CreateObject("Bare").AddComponent<Vorel::Utility::EnableByDistance>();
    Frames(1);
    EXPECT_FALSE(prop.Enabled());
}

}  // namespace
