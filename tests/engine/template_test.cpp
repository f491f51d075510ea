/*
 * Writes small JSON documents into a temporary folder, loads them through an AssetDatabase and
 * checks the objects, field values and error texts that come out. Documents name types by text, so
 * a type has to be registered before a document that uses it is loaded. A type's static Fields
 * function lists what a document may set on it. Templates are loaded first and then instantiated
 * into the fixture's scene, while a scene document is loaded straight into it; Take() gives the
 * callbacks recorded along the way.
 */
#include "SceneFixture.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Asset.h"
#include "engine/template/AssetDatabase.h"
#include "engine/template/StateDump.h"

namespace EngineTest {
namespace {

enum class Mood { Calm, Angry };

}  // namespace
}  // namespace EngineTest

// A specialisation has to stand in a namespace that encloses the template, so EngineTest is closed
// before it and opened again after it. These texts are what a document writes for a Mood, and a
// refusal lists them in this order: "expected one of Calm, Angry".
template <>
struct Engine::EnumNames<EngineTest::Mood> {
    static constexpr std::array Values = {std::pair{EngineTest::Mood::Calm, std::string_view("Calm")},
                                          std::pair{EngineTest::Mood::Angry, std::string_view("Angry")}};
};

namespace EngineTest {
namespace {

// Neither a component nor an asset: a plain value that is read as an element of a list because it
// declares its own fields. A mistake inside one is reported with its index, as in Slots[0].Key.
struct Slot {
    std::string Key;
    Engine::Rgba Color;
    static void Fields(Engine::FieldListOf<Slot>& f) {
        f.Add("Key", &Slot::Key);
        f.Add("Color", &Slot::Color);
    }
};

// Lives in a document of its own, with "type" and "fields" at the top, and is reached from a
// component's field by {"asset": path}.
class Palette : public Engine::Asset {
public:
    std::vector<Slot> Slots;
    static void Fields(Engine::FieldList& f) { f.Add("Slots", &Palette::Slots); }
};

/// Every kind of field a template can set, one of each.
class Gadget : public Component {
public:
    bool On = false;
    int Count = 0;
    float Speed = 8;  ///< world units per second
    Vec3 Offset{0, 0, 0};
    // A colour may be written as "#ff0000", as three numbers or as four. With three, alpha becomes
    // 1: [0.5, 0.25, 1] is read as {0.5, 0.25, 1, 1}.
    Engine::Rgba Tint;
    Mood Temper = Mood::Calm;
    // Written as "@id", where the id may be an object's; the handle then takes the Recorder on
    // that object, and loading fails if it has none.
    Handle<Recorder> Buddy;
    // Takes either {"template": path}, which points at the loaded template, or "@id", which points
    // at an object of the same document.
    Handle<GameObject> Prefab;
    Handle<Palette> Colors;
    std::vector<Slot> Slots;

    float Clamped() const { return _clamped; }
    // Keeps _clamped within 0 to 1: 7 is stored as 1 and -2 as 0.
    void SetClamped(float v) { _clamped = v < 0 ? 0 : (v > 1 ? 1 : v); }

    static void Fields(Engine::FieldList& f) {
        f.Add("On", &Gadget::On);
        f.Add("Count", &Gadget::Count);
        f.Add("Speed", &Gadget::Speed);
        f.Add("Offset", &Gadget::Offset);
        f.Add("Tint", &Gadget::Tint);
        f.Add("Temper", &Gadget::Temper);
        f.Add("Buddy", &Gadget::Buddy);
        f.Add("Prefab", &Gadget::Prefab);
        f.Add("Colors", &Gadget::Colors);
        f.Add("Slots", &Gadget::Slots);
        // Given as a getter and a setter instead of a member pointer, so that a value from a
        // document passes through the clamp as one set by code does.
        f.Add("Clamped", &Gadget::Clamped, &Gadget::SetClamped);
    }

private:
    float _clamped = 0;
};

class TemplateTest : public SceneTest {
protected:
    // The folder gates has to be made here, because an ofstream creates a file but not the folders
    // above it.
    TemplateTest() {
        Engine::RegisterType<Gadget>("Gadget");
        Engine::RegisterType<Palette>("Palette");
        std::filesystem::create_directories(root / "gates");
    }
    ~TemplateTest() override { std::filesystem::remove_all(root); }

    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a load that follows. Writing to the same path again replaces the old text.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
    std::string ErrorOf(const std::string& path) {
        try {
            db.LoadTemplate(path);
        } catch (const Engine::TemplateError& e) {
            return e.what();
        }
        return "no error";
    }

    // Process id and test name keep tests that run at the same time out of each other's files. It
    // must stay declared above db, which is built from it, since members are initialised in order
    // of declaration.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("vorel-templates-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Engine::AssetDatabase db{root};
};

TEST_F(TemplateTest, ReadsEveryFieldKindAndResolvesReferences) {
    Write("palette.json", R"({"type": "Palette", "fields": {"Slots": [{"Key": "RED", "Color": "#ff0000"}]}})");
    Write("gates/bar.json", R"({"name": "Bar", "components": [{"type": "Recorder", "fields": {"Label": "bar"}}]})");
    Write("thing.json", R"({
      "name": "Thing", "tag": "Finish", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
      "components": [{"type": "Gadget", "fields": {
          "On": true, "Count": 7, "Speed": 2.5, "Offset": [0, 1, 0], "Tint": [0.5, 0.25, 1],
          "Temper": "Angry", "Buddy": "@pal", "Prefab": {"template": "gates/bar.json"},
          "Colors": {"asset": "palette.json"}, "Slots": [{"Key": "A", "Color": [0, 1, 0, 1]}], "Clamped": 7}}],
      "children": [{"name": "Pal", "id": "pal", "active": false,
                    "components": [{"type": "Recorder", "fields": {"Label": "pal", "Numbers": [4, 5]}}]}]
    })");
    GameObject& templ = db.LoadTemplate("thing.json");
    // Both spellings of the path must lead to the same object, not just to an equal one, hence the
    // comparison of addresses.
    EXPECT_EQ(&templ, &db.LoadTemplate("./thing.json"));  // parsed once
    GameObject& thing = scene.Instantiate(templ);
    auto* g = thing.GetComponent<Gadget>();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->On);
    EXPECT_EQ(g->Count, 7);
    EXPECT_FLOAT_EQ(g->Speed, 2.5f);
    EXPECT_EQ(g->Offset, Vec3(0, 1, 0));
    EXPECT_EQ(g->Tint, (Engine::Rgba{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(g->Temper, Mood::Angry);
    EXPECT_EQ(g->Buddy.TryGet(), thing.Child(0).GetComponent<Recorder>());  // re-targeted into the copy
    EXPECT_EQ(g->Buddy->Numbers, (std::vector<int>{4, 5}));
    // Unlike Buddy, this handle points outside the copied tree, so instantiating leaves it on the
    // template itself.
    EXPECT_EQ(g->Prefab.TryGet(), &db.LoadTemplate("gates/bar.json"));
    ASSERT_TRUE(g->Colors);
    EXPECT_EQ(g->Colors->Slots[0].Color, (Engine::Rgba{1, 0, 0, 1}));
    EXPECT_EQ(g->Slots[0].Key, "A");
    EXPECT_FLOAT_EQ(g->Clamped(), 1.0f);  // went through the setter
    EXPECT_EQ(thing.Tag, "Finish");
    EXPECT_EQ(thing.Layer, 3);
    EXPECT_FALSE(thing.Child(0).ActiveSelf());
    // Rotation is in degrees: 90 about Y brings forward onto +X. Read as radians, x would be about
    // 0.89 in size and miss the tolerance.
    EXPECT_NEAR(thing.GetTransform().Forward().x, 1.0f, 1e-5f);
    // The Recorder labelled "bar" is active, but it exists just in a loaded template, and loading
    // one runs no callbacks.
    EXPECT_EQ(Take(), Lines{});  // the only Recorder is switched off
}

TEST_F(TemplateTest, NestedTemplatesTakeOverrides) {
    Write("gates/gate.json", R"({"name": "Gate", "components": [{"type": "Gadget", "fields": {"Count": 1}}],
      "children": [{"name": "Frame", "children": [{"name": "Left", "components": [{"type": "Recorder"}]}]}]})");
    // The override keys take three forms: "Gadget" is a component on the nested root,
    // "Frame/Left:Recorder" a component on the object at that path, and "Frame/Left" the object
    // itself. Gate B uses the same template without overrides, to show that Gate A's do not leak
    // into it.
    Write("level.json", R"({"name": "Level", "children": [
      {"name": "Other", "id": "other"},
      {"template": "gates/gate.json", "name": "Gate A", "position": [0, 0, 10],
       "overrides": {"Gadget": {"Count": 5, "Prefab": "@other"}, "Frame/Left:Recorder": {"Label": "left"},
                     "Frame/Left": {"active": false}}},
      {"template": "gates/gate.json", "name": "Gate B"}]})");
    GameObject& level = scene.Instantiate(db.LoadTemplate("level.json"));
    auto& a = level.Child(1);
    auto& b = level.Child(2);
    EXPECT_EQ(a.Name, "Gate A");
    EXPECT_EQ(a.GetComponent<Gadget>()->Count, 5);
    // "@other" is an id of level.json, not of gate.json: a reference in an override is resolved in
    // the document that writes the override, and then follows the copy.
    EXPECT_EQ(a.GetComponent<Gadget>()->Prefab.TryGet(), &level.Child(0));
    EXPECT_EQ(a.FindChild("Frame/Left")->GetComponent<Recorder>()->Label, "left");
    EXPECT_FALSE(a.FindChild("Frame/Left")->ActiveSelf());
    EXPECT_EQ(a.GetTransform().LocalPosition(), Vec3(0, 0, 10));
    EXPECT_EQ(b.GetComponent<Gadget>()->Count, 1);  // the template itself is untouched
    EXPECT_EQ(b.FindChild("Frame/Left")->GetComponent<Recorder>()->Label, "r");
}

TEST_F(TemplateTest, RefusesDocumentsThatDoNotFitWithFileObjectAndField) {
    // The case that includes this template expects the error to name gates/self.json, where the
    // loop is, and not bad.json, from which the load began.
    Write("gates/self.json", R"({"name": "Self", "children": [{"template": "gates/self.json"}]})");
    Write("gates/ok.json", R"({"name": "Ok", "children": [{"name": "Kid"}]})");
    // Errors are compared whole: file, path of object names, then component and field. A nested
    // entry without a "name" shows as GameObject in that path, even though its template is called
    // "Ok". In the last case the text is 14 characters long, so the parser stops at column 15.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"name": "L", "components": [{"type": "Nope"}]})", "bad.json: L: Nope: unknown component type"},
        {R"({"name": "L", "children": [{"name": "G", "components": [{"type": "Gadget", "fields": {"Cout": 1}}]}]})",
         "bad.json: L/G: Gadget.Cout: unknown field"},
        {R"({"name": "L", "components": [{"type": "Gadget", "fields": {"Count": "many"}}]})",
         "bad.json: L: Gadget.Count: expected a whole number, got \"many\""},
        {R"({"name": "L", "components": [{"type": "Gadget", "fields": {"Count": 1.5}}]})",
         "bad.json: L: Gadget.Count: expected a whole number, got 1.5"},
        {R"({"name": "L", "components": [{"type": "Gadget", "fields": {"Temper": "Happy"}}]})",
         "bad.json: L: Gadget.Temper: expected one of Calm, Angry, got \"Happy\""},
        {R"({"name": "L", "components": [{"type": "Gadget", "fields": {"Buddy": "@ghost"}}]})",
         "bad.json: L: Gadget.Buddy: dangling reference @ghost: no object or component has that id"},
        {R"({"name": "L", "id": "me", "components": [{"type": "Gadget", "fields": {"Buddy": "@me"}}]})",
         "bad.json: L: Gadget.Buddy: @me is not a Recorder and has none"},
        {R"({"name": "L", "components": [{"type": "Gadget", "fields": {"Slots": [{"Key": 3}]}}]})",
         "bad.json: L: Gadget.Slots[0].Key: expected a text, got 3"},
        {R"({"name": "L", "colour": "red"})", "bad.json: L: unknown key \"colour\""},
        {R"({"name": "L", "children": [{"template": "gates/ok.json", "overrides": {"Kid:Gadget": {}}}]})",
         "bad.json: L/GameObject: overrides[\"Kid:Gadget\"]: the template has no Gadget at \"Kid\""},
        {R"({"name": "L", "children": [{"template": "gates/ok.json", "overrides": {"Nobody": {}}}]})",
         "bad.json: L/GameObject: overrides[\"Nobody\"]: the template has no object at \"Nobody\""},
        {R"({"name": "L", "children": [{"template": "../../etc/passwd"}]})",
         "bad.json: L/GameObject: ../../etc/passwd: template path leaves the asset folder"},
        {R"({"name": "L", "children": [{"template": "gates/self.json"}]})", "gates/self.json: the template includes itself"},
        {R"({"name": "L", )", "bad.json: not valid JSON: parse error at line 1, column 15: syntax error while parsing object key - unexpected end of input; expected string literal"},
    };
    for (auto& c : cases) {
        Write("bad.json", c.text);
        // A database keeps what it has parsed, and every case reuses the path bad.json, so one
        // shared by the cases could answer with an earlier document.
        Engine::AssetDatabase fresh(root);
        // Stays as it is when the load succeeds, so a document that is wrongly accepted fails the
        // comparison below.
        std::string error = "no error";
        try {
            fresh.LoadTemplate("bad.json");
        } catch (const Engine::TemplateError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST_F(TemplateTest, SceneDocumentsResolveReferencesAcrossTopLevelObjects) {
    // A refers to "@b" before B appears in the list, so references can be resolved only once the
    // later objects are known.
    Write("scene.json", R"({"objects": [
      {"name": "A", "components": [{"type": "Recorder", "fields": {"Label": "a", "Target": "@b"}}]},
      {"name": "B", "id": "b", "components": [{"type": "Recorder", "fields": {"Label": "b"}}]}]})");
    auto roots = db.LoadScene("scene.json", scene);
    ASSERT_EQ(roots.size(), 2u);
    // Target holds an object, so the same "@id" form gives the object here, where Buddy gets a
    // component.
    EXPECT_EQ(roots[0]->GetComponent<Recorder>()->Target.TryGet(), roots[1]);
    // Callbacks run object by object in document order: A is both awake and enabled before B
    // wakes.
    EXPECT_EQ(Take(), (Lines{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
}

/// Looks for another top-level object at its creation, as the game's root does for its screen.
class Seeker : public Component {
public:
    bool Found = false;
    // The answer is stored because the moment matters: asked after the load, the search would
    // succeed whatever the order of creation.
    void Awake() override { Found = GetScene()->Find("Later") != nullptr; }
};

TEST_F(TemplateTest, EveryObjectOfASceneIsInPlaceBeforeTheFirstCreationCallback) {
    Engine::RegisterType<Seeker>("Seeker");
    // The seeker comes first on purpose. If objects were created and woken one at a time, "Later"
    // would not exist yet when it looks.
    Write("scene.json", R"({"objects": [{"name": "First", "components": [{"type": "Seeker"}]}, {"name": "Later"}]})");
    auto roots = db.LoadScene("scene.json", scene);
    EXPECT_TRUE(roots[0]->GetComponent<Seeker>()->Found);
}

TEST_F(TemplateTest, StateDumpShowsDeclaredFieldsAndReferencesByPath) {
    Write("t.json", R"({"name": "T", "children": [{"name": "Kid", "id": "kid"}],
      "components": [{"type": "Recorder", "fields": {"Label": "x", "Target": "@kid", "Numbers": [1]}}]})");
    GameObject& t = scene.Instantiate(db.LoadTemplate("t.json"));
    Engine::Json dump = Engine::DumpState(t);
    auto& fields = dump["components"][0]["fields"];
    EXPECT_EQ(fields["Label"], "x");
    // The dump writes a reference as the path of names from the root, "@T/Kid", and not as the id
    // "@kid" that the document used.
    EXPECT_EQ(fields["Target"], "@T/Kid");
    // A handle that the document does not set is still listed, as null.
    EXPECT_EQ(fields["Partner"], nullptr);
    EXPECT_EQ(fields["Numbers"], Engine::Json::array({1}));
    EXPECT_EQ(dump["children"][0]["name"], "Kid");
}

}  // namespace
}  // namespace EngineTest
