// Pickups and hazards on the track, math doors, rotate zones, the claim's money
// icons, the bonus stage and its tiles, each stepped frame by frame in a small scene.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ColorConstants.h"
#include "Flow/BonusBase.h"
#include "Flow/BonusTile.h"
#include "Flow/BonusTileGenerator.h"
#include "Flow/DiamondBonus.h"
#include "GameFixture.h"
#include "Flow/LevelEvents.h"
#include "Flow/RunnerLevel.h"
#include "GameTypes.h"
#include "Models/BasicCollectible.h"
#include "Models/BasicMathDoor.h"
#include "Models/CaratCollectible.h"
#include "Models/DiamondPlayer.h"
#include "Models/HardFailCollectible.h"
#include "Models/StandInBody.h"
#include "Money.h"
#include "MoneySource.h"
#include "PickupTypes.h"
#include "RotateZone.h"
#include "Utility/MessageBus.h"
#include "Views/GameView.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/fx/Haptics.h"
#include "engine/fx/VirtualCamera.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/template/AssetDatabase.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text3D.h"
#include "engine/ui/UiTypes.h"

namespace {

using namespace Vorel;
using Engine::Rgba;
using Engine::Vec2;
using Engine::Vec3;
namespace fs = std::filesystem;

using Testing::c_dt;
using Testing::ComponentOf;
using Testing::ExpectNear;
using Testing::FindIn;
using Testing::FindObject;
// The palette below gives these two as BLUE and RED. The door label test also uses them as the
// colours a door has when its document sets none, so changing a value here breaks that test as
// well.
const Rgba c_blue{0, 0, 1, 1}, c_red{1, 0, 0, 1};

// Base of the scene tests here. It gives each test a scene, a two-colour palette and a private
// folder from which the database can load documents. gtest builds a fresh fixture for each test,
// so nothing made here carries over to the next one.
class PickupTest : public Testing::GameFixture {
protected:
    // Types are registered first because documents name their components by type, such as
    // "Renderer" or "BasicMathDoor". The constructor runs once for each test, so in one process
    // these calls are repeated and must tolerate that.
    PickupTest() {
        Engine::RegisterRenderTypes();
        Engine::RegisterUiTypes();
        RegisterPickupTypes();
        palette.Colors.Add(COLOR::BLUE, c_blue);
        palette.Colors.Add(COLOR::RED, c_red);
        // The database member was already built over this path, since members are initialised
        // before the constructor body runs. The folder therefore appears after the database but
        // before a test writes its first document.
        fs::create_directories(root);
    }
    // The destructor body runs before the members are destroyed, so the folder goes while the
    // database object still exists. Tests must not leave documents elsewhere, because this removes
    // nothing outside root.
    ~PickupTest() override { fs::remove_all(root); }

    /// The gem: a body with a gem model, as the gates and zones see it.
    Models::DiamondPlayer& MakeGem() {
        auto& body = scene.CreateObject("Body");
        // The body stays inactive while the component is added and its fields are filled, and is
        // switched on once Gem and ColorConstants are set. Adding the component to an active body
        // would start it with both still empty.
        body.SetActive(false);
        auto& gem = body.AddComponent<Models::DiamondPlayer>();
        auto& model = scene.CreateObject("Gem", &body);
        model.AddComponent<Engine::Renderer>();
        gem.Gem = &model;
        gem.ColorConstants = &palette;
        body.SetActive(true);
        // Kept for the rotate zone tests, which hand it to the zone as the thing that entered. A
        // collider on the gem model is a different one, and the zone has to tell the two apart.
        gemCollider = &body.AddComponent<Engine::Collider>();
        return gem;
    }

    /// A pickup object with a trigger collider and a component of type T.
    template <class T>
    T& MakePickup(const std::string& name = "Pickup") {
        // The collider sits on the same object as the component because Touch looks it up through
        // the component's owner.
        auto& object = scene.CreateObject(name);
        object.AddComponent<Engine::Collider>().IsTrigger = true;
        return object.AddComponent<T>();
    }

    /// The body's contact dispatch, as physics would call it.
    static void Touch(Models::PlayerBase& body, Engine::Component& pickup) {
        // The call goes through the base class and virtual dispatch picks the body's handler. Here
        // the body receives the pickup's collider. The rotate zone tests work the other way round:
        // the zone receives the gem's collider.
        Engine::Component& contacts = body;
        contacts.OnTriggerEnter(ComponentOf<Engine::Collider>(pickup.Owner()));
    }

    /// Parses a template document and puts it into the scene.
    Engine::GameObject& Load(const std::string& text) {
        // "test.json" is just the name handed over with the text; no such file is written.
        // References to other documents, such as tile.json, still need a real file under root.
        return scene.Adopt(db.ParseTemplate(text, "test.json"));
    }
    // The stream is a temporary, so it is flushed and closed at the end of the statement. A load
    // straight after this call reads the whole text.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

    ColorConstants palette;
    Engine::Collider* gemCollider = nullptr;
    // The process id and the test name keep test processes that run side by side out of each
    // other's folders. This member must stay above db, whose initialiser reads it.
    fs::path root = fs::temp_directory_path() / ("vorel-pickups-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Engine::AssetDatabase db{root};
};

// ---- value pickups and hazards ------------------------------------------------------

TEST_F(PickupTest, AValuePickupChangesTheScoreOnceAndGoesAtTheFrameEnd) {
    auto& body = scene.CreateObject("Body").AddComponent<Models::StandInBody>();
    // Starting from 100, the three values give 125, 50 and 100. With 25, a second payment would
    // show as 150. With 0 the score cannot reveal one, so that round mainly proves that a
    // worthless pickup is removed too.
    for (int32_t value : {25, -50, 0}) {
        body.Score.SetValue(100);
        auto& pickup = MakePickup<Models::BasicCollectible>();
        pickup.Value = value;
        // A handle turns false once its object is destroyed, so it can be asked after the frame,
        // when the plain reference would dangle.
        Engine::Handle<Engine::GameObject> object = &pickup.Owner();
        Touch(body, pickup);
        Touch(body, pickup);  // a second contact before it is removed pays nothing
        EXPECT_EQ(body.Score.Value(), 100 + value) << value;
        EXPECT_TRUE(object) << "removed at the end of the frame, not at once";
        Frames(1);
        EXPECT_FALSE(object) << value;
    }
}

TEST_F(PickupTest, AHazardFailsAPlayingLevelAndAFinishedOneIgnoresIt) {
    auto& level = scene.CreateObject("Level").AddComponent<Flow::RunnerLevel>();
    auto& body = scene.CreateObject("Body", &level.Owner()).AddComponent<Models::StandInBody>();
    int fails = 0;
    // This counts events on the bus, not changes of the level's state. The first hazard is touched
    // twice and adds one, while the later one adds another although the level has already stopped.
    Utility::MessageBus::OnEvent<Flow::LevelFailEvent>().Subscribe([&](const Flow::LevelFailEvent&) { ++fails; });
    level.Play();

    auto& hazard = MakePickup<Models::HardFailCollectible>();
    Engine::Handle<Engine::GameObject> object = &hazard.Owner();
    Touch(body, hazard);
    Touch(body, hazard);
    EXPECT_EQ(fails, 1);
    EXPECT_FALSE(level.IsPlaying());
    Frames(1);
    EXPECT_FALSE(object);

    // A new object is needed, since the first hazard was used up by its contact and is gone after
    // the frame.
    auto& late = MakePickup<Models::HardFailCollectible>();
    Touch(body, late);  // the level is over: the record still goes out, nothing changes
    EXPECT_EQ(fails, 2);
    EXPECT_FALSE(level.IsPlaying());
}

// ---- carat pickups ------------------------------------------------------------------

class CaratTest : public PickupTest {
protected:
    // A carat pickup takes its cut from the level and its colour from the bonus stage when it is
    // created. Both must therefore be in the scene before the first MakeCarat.
    CaratTest() {
        auto& levelObject = scene.CreateObject("Level");
        levelObject.AddComponent<Flow::RunnerLevel>().CutType = Flow::CutType::Octa;
        scene.CreateObject("Bonus", &levelObject).AddComponent<Flow::DiamondBonus>().OrderColor = COLOR::RED;
        gem = &MakeGem();
        Frames(1);  // the gem's first frame
    }

    /// A carat pickup at (0, 0, 10) with inactive models for two cuts and an inactive effect child.
    Models::CaratCollectible& MakeCarat(bool withOcta = true) {
        // The pickup is built as a loose object and then copied into the scene, so its fields are
        // complete by the time the copy is created there. Filling them on an object already in the
        // scene would be too late for the choice of model.
        auto tmpl = std::make_unique<Engine::GameObject>("Carat");
        tmpl->GetTransform().SetLocalPosition({0, 0, 10});
        tmpl->AddComponent<Engine::Collider>().IsTrigger = true;
        auto& carat = tmpl->AddComponent<Models::CaratCollectible>();
        auto addChild = [&](const char* name) -> Engine::GameObject& {
            auto child = std::make_unique<Engine::GameObject>(name);
            // The models and the effect start switched off. A test that finds one active knows
            // that the pickup switched it on.
            child->SetActive(false);
            return tmpl->AddChild(std::move(child));
        };
        auto& square = addChild("Square");
        square.AddComponent<Engine::Renderer>();
        // This points at the template's own child. In the copy the reference leads to the copy's
        // child, which is why the tests look for "Square" and "Octa" below the copy and find their
        // state changed there.
        carat.Cuts.Add(Flow::CutType::Square, &square);
        if (withOcta) {
            auto& octa = addChild("Octa");
            octa.AddComponent<Engine::Renderer>();
            carat.Cuts.Add(Flow::CutType::Octa, &octa);
        }
        auto& effect = addChild("Effect");
        // One unit above a pickup at (0, 0, 10) gives the world position (0, 1, 10), which the pop
        // test expects to survive the effect's release from its parent.
        effect.GetTransform().SetLocalPosition({0, 1, 0});
        carat.CollectParticle = &effect;
        carat.Colors = &palette;
        // The list keeps the template alive for the whole test. Moving the pointer does not move
        // the object, so carat is still valid in the next line.
        templates.push_back(std::move(tmpl));
        return scene.Instantiate(carat);
    }

    // The scale of the whole body. The gem model has a scale of its own, which a pop must leave at
    // 1.
    Vec3 Scale() const { return gem->GetTransform().LocalScale(); }

    Models::DiamondPlayer* gem = nullptr;
    std::vector<std::unique_ptr<Engine::GameObject>> templates;
};

TEST_F(CaratTest, ShowsOnlyTheLevelsCutInTheOrdersColour) {
    auto& carat = MakeCarat();
    // Octa comes from the level's CutType and red from the bonus stage's OrderColor by way of the
    // palette. Neither is set on the pickup itself.
    auto* octa = &FindObject(carat.Owner(), "Octa");
    EXPECT_TRUE(octa->ActiveSelf());
    EXPECT_FALSE(FindObject(carat.Owner(), "Square").ActiveSelf());
    EXPECT_EQ(ComponentOf<Engine::Renderer>(*octa).GetMaterial().GetColor("_Color"), c_red);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CaratTest, MissingConfigurationIsReportedAndShowsNoModel) {
    // The Octa model is missing but a Square one exists. The pickup must not fall back to it: it
    // reports the gap and shows nothing.
    auto& carat = MakeCarat(/*withOcta=*/false);
    EXPECT_FALSE(FindObject(carat.Owner(), "Square").ActiveSelf());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "The carat pickup has no model for the Octa cut!"));

    // The palette is shared by pointer, so removing the entry affects the pickups created from
    // here on. The next one has its Octa model again and shows it, but cannot paint it.
    palette.Colors.Remove(COLOR::RED);
    auto& unpainted = MakeCarat();
    EXPECT_TRUE(FindObject(unpainted.Owner(), "Octa").ActiveSelf());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "The carat pickup's palette has no RED colour!"));

    // The bonus stage has to be gone before the next line creates a pickup, so it is destroyed at
    // once and not at the end of a frame. The level stays, which shows that a level alone is not
    // enough.
    scene.DestroyImmediate(FindObject(scene, "Level/Bonus"));
    MakeCarat();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "A carat pickup needs a RunnerLevel and a DiamondBonus in the scene!"));
}

TEST_F(CaratTest, APickupPopsTheWholeBodyToOnePointFiveThenSettlesAtOnePointOne) {
    auto& carat = MakeCarat();
    Engine::Handle<Engine::GameObject> pickup = &carat.Owner();
    Engine::Handle<Engine::GameObject> effect = &FindObject(carat.Owner(), "Effect");
    // Two contacts in one frame, as two overlapping colliders could cause. The carat count and the
    // haptic count of 1 below prove that the second contact does nothing.
    Touch(*gem, carat);
    Touch(*gem, carat);
    EXPECT_EQ(gem->Carat, 1);
    EXPECT_EQ(Engine::Haptics::Count(Engine::HapticStrength::Medium), 1);
    ASSERT_TRUE(effect);
    EXPECT_TRUE(effect->ActiveSelf());
    EXPECT_EQ(effect->Parent(), nullptr);  // released, so it outlives the pickup
    ExpectNear(effect->GetTransform().Position(), {0, 1, 10}, 1e-5f, "the effect stays where it was");

    Frames(18);
    ExpectNear(Scale(), Vec3(1.5f), 1e-5f, "the peak after 0.3 s");
    EXPECT_FALSE(pickup);
    // That makes 18 + 19 = 37 frames, one more than the 36 that fill 0.6 s. The extra frame gives
    // the second half of the pop room to reach its exact end value.
    Frames(19);
    ExpectNear(Scale(), Vec3(1.1f), 1e-5f, "settled after 0.6 s");
    ExpectNear(gem->Gem->GetTransform().LocalScale(), Vec3(1), 0, "the gem model itself is not scaled");
    EXPECT_TRUE(effect) << "lives a second";
    // Now 67 frames have passed since the contact, a little over 1.1 s, so an effect with a life
    // of one second must be gone.
    Frames(30);
    EXPECT_FALSE(effect);
    // Half a second more shows that 1.1 is a resting value: the body neither shrinks back to 1 nor
    // keeps growing.
    Seconds(0.5f);
    ExpectNear(Scale(), Vec3(1.1f), 1e-5f);
}

TEST_F(CaratTest, PopsCloseTogetherAddUp) {
    auto& first = MakeCarat();
    auto& second = MakeCarat();
    second.ScaleAdd = 0.2f;  // a template may change it; each pop uses its own
    Touch(*gem, first);
    // Six frames are about 0.1 s, so the second pop starts while the first is still growing. The
    // lasting gains must add up as 1 + 0.1 + 0.2 = 1.3, whatever scale the body happened to have
    // at the second contact.
    Frames(6);
    Touch(*gem, second);
    Seconds(1.5f);
    EXPECT_EQ(gem->Carat, 2);
    ExpectNear(Scale(), Vec3(1.3f), 1e-5f);
}

TEST_F(CaratTest, OnlyTheGemCanCollectCarats) {
    // A body that can touch pickups but is not a DiamondPlayer. The contact is reported, and it
    // must neither use up the carat nor give the haptic.
    auto& body = scene.CreateObject("Other").AddComponent<Models::StandInBody>();
    auto& carat = MakeCarat();
    Engine::Handle<Engine::GameObject> pickup = &carat.Owner();
    Touch(body, carat);
    Frames(1);
    EXPECT_TRUE(pickup) << "stays for the gem";
    EXPECT_EQ(Engine::Haptics::Count(Engine::HapticStrength::Medium), 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "A carat pickup can only be collected by the gem!"));
}

// ---- math doors -----------------------------------------------------------------------

TEST(MathDoorTest, EvaluateAppliesTheOperationWithTheDoorsOperandOrder) {
    using Op = Models::BasicMathDoor::Operator;
    // The incoming number is the left operand: Sub with 3 turns 10 into 7, and Div with 4 turns 10
    // into 2.5. Dividing by 0 follows float rules and yields infinity. The expected 0.3f - 0.1f is
    // computed in floats too, so an exact comparison holds.
    struct Case {
        Op op;
        float value, in, out;
    } cases[] = {
        {Op::Add, 10, 5, 15}, {Op::Sub, 3, 10, 7}, {Op::Mult, 2, 10, 20}, {Op::Div, 4, 10, 2.5f},
        {Op::Div, 0, 10, std::numeric_limits<float>::infinity()}, {Op::Sub, 0.1f, 0.3f, 0.3f - 0.1f},
    };
    // The door stands alone without an object or a scene, so Evaluate must work from Op and Value
    // alone.
    Models::BasicMathDoor door;
    for (const auto& c : cases) {
        door.Op = c.op;
        door.Value = c.value;
        EXPECT_EQ(door.Evaluate(c.in), c.out) << static_cast<int>(c.op) << " " << c.value << " " << c.in;
    }
    door.Op = Op::Div;
    door.Value = 0;
    // Zero divided by zero is NaN, which is not equal even to itself. It cannot go into the table
    // above, where results are compared with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(door.Evaluate(0)));
    // A number that names no operator must throw. Returning the input unchanged would hide a
    // broken door.
    door.Op = static_cast<Op>(7);
    EXPECT_THROW(door.Evaluate(1), std::logic_error);
}

TEST_F(PickupTest, DoorsLabelAndColourThemselvesWhenCreated) {
    // The value is text so that it enters the document exactly as written. 0.1 must not come back
    // as a long float expansion, nor 100000000 in exponent form. The two escaped bytes are the
    // UTF-8 division sign; the literal is split after them because a hex escape would otherwise
    // swallow the digit that follows.
    struct Case {
        const char* op;
        const char* value;
        const char* label;
        Rgba colour;
    } cases[] = {
        {"Add", "10", "+10", c_blue},  {"Add", "2.5", "+2.5", c_blue}, {"Add", "3", "+3", c_blue},
        {"Mult", "2", "X2", c_blue},   {"Sub", "0.1", "-0.1", c_red},  {"Div", "1.5", "\xC3\xB7" "1.5", c_red},
        {"Add", "100000000", "+100000000", c_blue},
    };
    for (const auto& c : cases) {
        // "@panel" links _grad to the renderer of the child with that id. The text needs no link:
        // the door finds it two levels down, under Sign.
        auto& door = Load(std::string(R"({"name": "Door", "components": [{"type": "BasicMathDoor", "fields": {
            "Op": ")") + c.op + R"(", "Value": )" + c.value + R"(, "_grad": "@panel"}}],
          "children": [{"name": "Panel", "id": "panel", "components": [{"type": "Renderer"}]},
                       {"name": "Sign", "children": [{"name": "Text", "components": [{"type": "Text3D"}]}]}]})");
        EXPECT_EQ(FindIn<Engine::Text3D>(door, "Sign/Text").Value, c.label);
        EXPECT_EQ(FindIn<Engine::Renderer>(door, "Panel").GetMaterial().GetColor("_ColorBase"),
                  c.colour)
            << c.label;
    }
}

TEST_F(PickupTest, ADoorMissingAPanelOrATextStillGetsTheOther) {
    // This door has a text but no panel, and the text sits on the door object itself, not on a
    // child.
    auto& bare = Load(R"({"name": "Door", "components": [{"type": "BasicMathDoor", "fields": {"Op": "Mult", "Value": 4}},
        {"type": "Text3D"}]})");
    EXPECT_EQ(bare.GetComponent<Engine::Text3D>()->Value, "X4");
    // This door has a panel but no text. _grad points at the door's own renderer, and Sub picks
    // NegativeColor. The document gives three numbers for the colour, and the alpha becomes 1.
    auto& mute = Load(R"({"name": "Door", "components": [{"type": "BasicMathDoor", "fields": {
        "Op": "Sub", "_grad": "@door", "PositiveColor": [0, 1, 0], "NegativeColor": [1, 1, 0]}}, {"type": "Renderer"}],
        "id": "door"})");
    EXPECT_EQ(mute.GetComponent<Engine::Renderer>()->GetMaterial().GetColor("_ColorBase"), (Rgba{1, 1, 0, 1}));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PickupTest, ADoorWithAnUnknownOperatorKeepsItsColourButNoLabel) {
    auto tmpl = std::make_unique<Engine::GameObject>("Door");
    auto& door = tmpl->AddComponent<Models::BasicMathDoor>();
    door.Op = static_cast<Models::BasicMathDoor::Operator>(9);
    // A mark that tells an untouched text from a label that was written and came out empty.
    tmpl->AddComponent<Engine::Text3D>().Value = "blank";
    // The label is made when the copy is created in the scene, so the error has to be in the log
    // right after this line, without a frame.
    auto& copy = scene.Instantiate(*tmpl);
    EXPECT_EQ(copy.GetComponent<Engine::Text3D>()->Value, "blank");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "The math door operator 9 is not implemented!"));
}

// ---- rotate zones ---------------------------------------------------------------------

TEST_F(PickupTest, ARotateZoneTurnsTheGemModelAndIgnoresEverythingElse) {
    auto& gem = MakeGem();
    auto& model = gem.Gem->GetTransform();
    auto& zone = MakePickup<RotateZone>("Zone");
    // Euler angles in degrees. They describe where the gem model ends up in its parent's space,
    // not how far it turns.
    zone.Rotation = {0, 90, 0};
    Engine::Component& contacts = zone;

    auto& stranger = scene.CreateObject("Stranger").AddComponent<Engine::Collider>();
    auto& gemPart = gem.Gem->AddComponent<Engine::Collider>();
    contacts.OnTriggerEnter(stranger);
    contacts.OnTriggerEnter(gemPart);  // the gem model's own collider is not the body
    // Longer than the full second in which the real turn below completes. A turn wrongly started
    // by either collider would be finished and visible by now.
    Seconds(1.1f);
    EXPECT_EQ(Engine::AngleBetween(model.LocalRotation(), Engine::c_identity), 0.0f);

    contacts.OnTriggerEnter(*gemCollider);
    Seconds(0.5f);
    // The bounds that follow are wide on purpose. They prove that the turn is under way after half
    // its time, without fixing the curve it follows.
    const float halfway = Engine::AngleBetween(model.LocalRotation(), Engine::c_identity);
    EXPECT_GT(halfway, 10.0f);
    EXPECT_LT(halfway, 89.0f);
    Seconds(0.5f);
    ExpectNear(model.LocalEulerAngles(), {0, 90, 0}, 1e-3f);
    EXPECT_EQ(Engine::AngleBetween(gem.GetTransform().LocalRotation(), Engine::c_identity), 0.0f)
        << "the body itself keeps its heading";

    // The model already stands at 90 degrees. A zone that added its rotation would take it to 180,
    // so staying at 90 proves that the rotation is an absolute goal.
    auto& again = MakePickup<RotateZone>("Again");
    again.Rotation = {0, 90, 0};
    again.Duration = 0.5f;
    static_cast<Engine::Component&>(again).OnTriggerEnter(*gemCollider);
    Seconds(1);
    ExpectNear(model.LocalEulerAngles(), {0, 90, 0}, 1e-3f);
}

TEST_F(PickupTest, ARotateZoneTakesTheShortWayRound) {
    auto& gem = MakeGem();
    auto& model = gem.Gem->GetTransform();
    // From 350 to 10 degrees is 20 degrees forward through zero, or 340 degrees back.
    model.SetLocalEulerAngles({0, 350, 0});
    auto& zone = MakePickup<RotateZone>("Zone");
    zone.Rotation = {0, 10, 0};
    static_cast<Engine::Component&>(zone).OnTriggerEnter(*gemCollider);
    float largest = 0;
    for (int i = 0; i < 70; ++i) {
        Frames(1);
        // The largest distance from the start, taken over every frame, reveals the path and not
        // just the end. The long way round would pass a point 180 degrees off, and an overshoot
        // would also read more than 20.
        largest = std::max(largest, Engine::AngleBetween(model.LocalRotation(), Engine::Euler({0, 350, 0})));
    }
    EXPECT_NEAR(largest, 20, 1e-2f);
    ExpectNear(model.LocalEulerAngles(), {0, 10, 0}, 1e-3f);
}

// ---- money icons -----------------------------------------------------------------------

class MoneyTest : public PickupTest {
protected:
    MoneyTest() {
        auto& canvas = scene.CreateObject("Canvas");
        screen = &scene.CreateObject("Screen", &canvas);
        screen->AddComponent<Views::GameView>();
        // An ordinary child that was there first. It lets a test check that icons are added after
        // it, and that Icons passes over children without a Money component.
        scene.CreateObject("Counter", screen);
        icon = std::make_unique<Engine::GameObject>("Icon");
        icon->AddComponent<Engine::RectTransform>();
        icon->AddComponent<Money>();
        auto& sourceObject = scene.CreateObject("Source");
        // The source is inactive until its template and both points are set, so it does not start
        // half configured.
        sourceObject.SetActive(false);
        source = &sourceObject.AddComponent<MoneySource>();
        source->MoneyTemplate = icon.get();
        source->Initial = {0.5f, 0.3f};
        source->Target = {0.1f, 0.9f};
        sourceObject.SetActive(true);
        // The hook stays installed for the whole test, while onRender is set only when needed. The
        // check matters because calling an empty std::function throws.
        world.AddHook(Engine::World::Phase::Render, [this] {
            if (onRender) onRender();
        });
    }

    // Looks at the screen's direct children and returns the icons in child order, so a later icon
    // comes later in the list. The pointers are valid only until the icon removes itself.
    std::vector<Money*> Icons() const {
        std::vector<Money*> found;
        for (auto& child : screen->Children())
            if (auto* m = child->GetComponent<Money>()) found.push_back(m);
        return found;
    }

    /// Each icon's anchor point, frame by frame, until every icon is gone.
    struct Flight {
        std::vector<Vec2> Points;
        // The value -1 means that the icon was still there after the last frame watched.
        float ArrivedAt = -1;  ///< seconds after the emission of the frame that removed it
    };
    // Records once before any frame and then after each frame, so Points[n] is the place after n
    // frames. It runs all maxFrames frames even when the icons are gone earlier, and maxFrames
    // must therefore outlast the slowest icon.
    std::vector<Flight> Follow(const std::vector<Money*>& icons, float dt, int maxFrames) {
        std::vector<Flight> flights(icons.size());
        // Handles replace the raw pointers because the icons destroy themselves during the loop.
        std::vector<Engine::Handle<Engine::RectTransform>> rects;
        for (auto* m : icons) rects.push_back(m->GetComponent<Engine::RectTransform>());
        auto record = [&](float now) {
            for (size_t i = 0; i < rects.size(); ++i) {
                if (auto* r = rects[i].TryGet()) {
                    // Equal anchors and a zero offset mean that the anchor alone is the icon's
                    // place, which is why recording AnchorMin is enough.
                    EXPECT_EQ(r->AnchorMin, r->AnchorMax);
                    EXPECT_EQ(r->AnchoredPosition, Vec2(0));
                    flights[i].Points.push_back(r->AnchorMin);
                } else if (flights[i].ArrivedAt < 0) {
                    flights[i].ArrivedAt = now;
                }
            }
        };
        record(0);
        for (int f = 1; f <= maxFrames; ++f) {
            Frames(1, dt);
            record(static_cast<float>(f) * dt);
        }
        return flights;
    }

    Engine::GameObject* screen = nullptr;
    std::unique_ptr<Engine::GameObject> icon;
    MoneySource* source = nullptr;
    std::function<void()> onRender;  ///< runs between a frame's routine steps and its end-of-frame ones
};

TEST_F(MoneyTest, EachIconJumpsNearItsStartThenFliesToTheTargetAndGoes) {
    Frames(1);
    source->EmitMoney(2);  // a sale of 450
    auto icons = Icons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(screen->Child(screen->ChildCount() - 1).GetComponent<Money>(), icons[1]) << "drawn on top";
    EXPECT_EQ(screen->Child(0).Name, "Counter");

    // 140 frames last about 2.3 s, well beyond the 1.8 s by which each icon must have arrived.
    auto flights = Follow(icons, c_dt, 140);
    std::vector<Vec2> rests;
    for (auto& flight : flights) {
        ASSERT_GT(flight.ArrivedAt, 0) << "removed itself";
        EXPECT_LE(flight.ArrivedAt, 1.8f);
        EXPECT_GE(flight.ArrivedAt, 0.7f);
        EXPECT_EQ(flight.Points.back(), source->Target);
        // The jump point is where it stands still between its jump and its flight
        // (the waits this world's seed draws are longer than a frame).
        const auto& points = flight.Points;
        // Finds the first two equal neighbours in the list. The search starts at 1 because point 0
        // was taken at the emission, before any frame. If no such pair exists, the assertion below
        // stops the test before the later points are read.
        size_t still = 1;
        while (still + 1 < points.size() && points[still] != points[still + 1]) ++still;
        ASSERT_LT(still + 1, points.size()) << "stands still while it waits";
        const Vec2 rest = points[still];
        rests.push_back(rest);
        // The bound 0.5 is the icon's radius when none is set, with a little room for rounding.
        // The next check rules out an icon that did not jump at all.
        EXPECT_LE(glm::length(rest - source->Initial), 0.5f + 1e-5f);
        EXPECT_GT(glm::length(rest - source->Initial), 0.0f);
        // Straight out to the jump point, then straight on to the target.
        auto across = [](Vec2 from, Vec2 to, Vec2 p) {
            // A cross product, zero when p lies on the line through from and to. With from (0, 0)
            // and to (2, 2), the point (1, 1) gives 1 * 2 - 1 * 2 = 0, while (1, 0) gives 2. It
            // does not tell whether p lies between the two ends.
            const Vec2 way = to - from, off = p - from;
            return off.x * way.y - off.y * way.x;
        };
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(i <= still ? across(source->Initial, rest, points[i]) : across(rest, source->Target, points[i]),
                        0, 1e-5f)
                << i;
    }
    ASSERT_EQ(rests.size(), 2u);
    EXPECT_NE(rests[0], rests[1]) << "each icon jumps to its own point";
    EXPECT_TRUE(Icons().empty());
}

TEST_F(MoneyTest, WithoutARadiusTheIconFliesStraightFromItsStart) {
    // Set on the template before the emission, since the source's icons are copies of it.
    icon->GetComponent<Money>()->InitialRadius = 0;
    Frames(1);
    source->EmitMoney(1);
    auto flights = Follow(Icons(), c_dt, 140);
    const Vec2 way = source->Target - source->Initial;
    for (const Vec2& p : flights[0].Points) {
        const Vec2 off = p - source->Initial;
        EXPECT_NEAR(off.x * way.y - off.y * way.x, 0, 1e-5f) << "on the straight line";
    }
    // After 15 frames, about 0.25 s, the icon has not left its start. A radius of zero takes away
    // the distance of the jump but does not start the flight at once.
    EXPECT_EQ(flights[0].Points[15], source->Initial);
    EXPECT_EQ(flights[0].Points.back(), source->Target);
}

TEST_F(MoneyTest, LongFramesFinishTheJumpInOneStepAndTheFlightInTwo) {
    // The flight's first step runs when its wait ends, after the per-frame steps,
    // and its second at the end of that same frame; so the icon is watched between
    // the two (at render) as well as after each frame.
    Frames(1, 0.3f);
    // The icon is copied directly, not emitted by the source, so that the test can hand Init its
    // own arrival callback and count the calls.
    auto& copy = scene.Instantiate(*icon, screen);
    Engine::Handle<Engine::RectTransform> rect = copy.GetComponent<Engine::RectTransform>();
    int arrived = 0;
    copy.GetComponent<Money>()->Init({0.5f, 0.5f}, {1, 1}, [&] { ++arrived; });
    const Vec2 jump = rect->AnchorMin;
    EXPECT_LE(glm::length(jump - Vec2(0.5f)), 0.5f + 1e-5f) << "the jump is done in the step of Init";

    struct Sample {
        // The frame number and the moment within it: midFrame is true for a sample taken at render
        // and false for one taken after the frame has ended.
        int frame;
        bool midFrame;
        Vec2 point;
    };
    std::vector<Sample> samples;
    int frame = 0;
    // The lambda refers to locals of this test, including the loop's frame counter, so each sample
    // carries the number of the running frame. It is cleared after the loop because the fixture's
    // hook would go on calling it.
    onRender = [&] {
        if (auto* r = rect.TryGet()) samples.push_back({frame, true, r->AnchorMin});
    };
    // At most eight frames, or 2.4 s. The loop ends as soon as the icon is gone, so a stuck icon
    // fails the check below and does not hang the test.
    for (frame = 1; frame <= 8 && rect; ++frame) {
        Frames(1, 0.3f);
        if (auto* r = rect.TryGet()) samples.push_back({frame, false, r->AnchorMin});
    }
    onRender = nullptr;
    EXPECT_FALSE(rect) << "gone within the longest wait and two flight frames";
    EXPECT_EQ(arrived, 1);

    // Its positions: the jump point, the flight at 2 x 0.3 = 0.6 of the way, the target.
    std::vector<Sample> changes{{0, false, jump}};
    // Keeps a sample only when the position differs from the last one kept. The frames spent
    // waiting at the jump point collapse into the first entry.
    for (const Sample& s : samples)
        if (s.point != changes.back().point) changes.push_back(s);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_TRUE(changes[1].midFrame);
    // The second step would bring the progress to 1.2. It is capped at 1, which is why the target
    // is compared exactly further down while this point gets a tolerance.
    EXPECT_NEAR(changes[1].point.x, jump.x + 0.6f * (1 - jump.x), 1e-5f);
    EXPECT_NEAR(changes[1].point.y, jump.y + 0.6f * (1 - jump.y), 1e-5f);
    EXPECT_EQ(changes[2].point, Vec2(1, 1));
    EXPECT_FALSE(changes[2].midFrame);
    EXPECT_EQ(changes[2].frame, changes[1].frame) << "the flight's two steps fall in one frame";
}

TEST_F(MoneyTest, NothingToEmitMakesNoIcons) {
    // A negative amount must behave like zero: no icons and, as the last check shows, no line in
    // the log.
    for (int amount : {0, -3}) {
        source->EmitMoney(amount);
        EXPECT_TRUE(Icons().empty()) << amount;
    }
    EXPECT_TRUE(log.Lines().empty());
}

// ---- bonus tiles ------------------------------------------------------------------------

class TileTest : public PickupTest {
protected:
    TileTest() {
        // Green is the pass colour, blue the one a blink settles on, red the best one. With the
        // black base from MakeTile, each channel shows by itself which effect is at work. The
        // inactive text holds "?" to prove that labelling leaves it alone.
        Write("tile.json", R"({"name": "Tile", "components": [
            {"type": "BonusTile", "fields": {"Mesh": "@mesh", "_passColor": [0, 1, 0], "_passLerpColor": [0, 0, 1],
                                              "_bestColor": [1, 0, 0]}}, {"type": "Text3D"}],
          "children": [{"name": "Mesh", "id": "mesh", "components": [{"type": "Renderer"}]},
                       {"name": "Label", "components": [{"type": "Text3D"}]},
                       {"name": "Hidden", "active": false, "components": [{"type": "Text3D", "fields": {"Value": "?"}}]}]})");
    }

    /// One tile in the scene, from the document, with a black base colour.
    Flow::BonusTile& MakeTile() {
        // The database keeps the template and the scene gets a copy, so several tiles in one test
        // do not share their state.
        auto& tile = scene.Instantiate(*db.LoadTemplate("tile.json").GetComponent<Flow::BonusTile>());
        tile.Init(1, {0, 0, 0, 1});
        return tile;
    }
    // Tiles are painted through "_BaseColor". Doors use "_ColorBase" and carats "_Color", so these
    // names cannot be swapped.
    static Rgba Colour(const Flow::BonusTile& tile) { return tile.Mesh->GetMaterial().GetColor("_BaseColor"); }
};

TEST_F(TileTest, TheGeneratorLaysOutValuesColoursAndPlaces) {
    // The dummy marks the place of the next tile. It starts at (100, 0, 1), and each tile takes
    // its position and rotation before it moves on by Spacing along x. After five tiles it stands
    // at 100 + 5 * 3 = 115.
    auto& row = Load(R"({"name": "Row", "position": [100, 0, 0], "components": [{"type": "BonusTileGenerator", "fields": {
        "TileTemplate": {"template": "tile.json"}, "PosDummy": "@dummy", "Spacing": 3, "Count": 5, "ValueIncrement": 2,
        "TilesGradient": {"Keys": [{"Time": 0, "Color": [0, 0, 0]}, {"Time": 1, "Color": [1, 1, 1]}]}}}],
      "children": [{"name": "Dummy", "id": "dummy", "position": [0, 0, 1], "rotation": [0, 90, 0]}]})");
    EXPECT_EQ(row.ChildCount(), 1u) << "the row is made on the first frame";
    Frames(1);
    auto tiles = row.GetComponentsInChildren<Flow::BonusTile>();
    ASSERT_EQ(tiles.size(), 5u);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const std::string expected = std::to_string(2 * (i + 1)) + " CARAT";
        // The gradient is read at i / Count, not at i / (Count - 1). Five tiles get 0, 0.2, 0.4,
        // 0.6 and 0.8, so the last one does not reach the white end.
        const float shade = 0.2f * static_cast<float>(i);
        EXPECT_EQ(tiles[i]->Score, static_cast<int32_t>(2 * (i + 1)));
        EXPECT_EQ(ComponentOf<Engine::Text3D>(tiles[i]->Owner()).Value, expected);
        EXPECT_EQ(FindIn<Engine::Text3D>(tiles[i]->Owner(), "Label").Value, expected);
        EXPECT_EQ(FindIn<Engine::Text3D>(tiles[i]->Owner(), "Hidden").Value, "?");
        ExpectNear(Colour(*tiles[i]), {shade, shade, shade, 1}, 1e-6f, expected);
        ExpectNear(tiles[i]->GetTransform().Position(), {100 + 3.0f * static_cast<float>(i), 0, 1}, 1e-4f, expected);
        ExpectNear(tiles[i]->GetTransform().EulerAngles(), {0, 90, 0}, 1e-3f, expected);
    }
    ExpectNear(FindObject(row, "Dummy").GetTransform().Position(), {115, 0, 1}, 1e-4f, "one spacing beyond the last");
}

TEST_F(TileTest, TheGeneratorMakesNothingWithoutACount) {
    // The remaining single child is the dummy. A negative count must be treated like zero and not
    // run as a huge one.
    for (int count : {0, -2}) {
        auto& row = Load(R"({"name": "Row", "components": [{"type": "BonusTileGenerator", "fields": {
            "TileTemplate": {"template": "tile.json"}, "PosDummy": "@dummy", "Count": )" + std::to_string(count) + R"(}}],
          "children": [{"name": "Dummy", "id": "dummy"}]})");
        Frames(1);
        EXPECT_EQ(row.ChildCount(), 1u) << count;
    }
}

TEST_F(TileTest, ACopyOfATileKeepsWhatInitAndSetTargetGaveIt) {
    auto& tile = MakeTile();
    auto& target = scene.CreateObject("Stand");
    // The second Init replaces the score of 1 and the black base that MakeTile gave.
    tile.Init(3, {0.5f, 0, 0, 1});
    tile.SetTarget(target);
    auto& copy = scene.Instantiate(tile);
    EXPECT_EQ(copy.Score, 3);
    EXPECT_EQ(copy.BaseColor(), (Rgba{0.5f, 0, 0, 1}));
    // The target lies outside the tile's own tree, so the copy refers to the same object and not
    // to a copy of it.
    EXPECT_EQ(copy.Target(), &target);
    EXPECT_TRUE(copy.IsActive());
    EXPECT_EQ(copy.GetComponent<Engine::Text3D>()->Value, "3 CARAT");
}

TEST_F(TileTest, ABlinkFadesInHoldsAndSettles) {
    // Frames of 0.03 s keep every phase end clear of a whole number of frames, so
    // float sums cannot move an end by a frame.
    constexpr float dt = 0.03f;
    auto& tile = MakeTile();
    // One frame with this dt comes first because a routine takes its first step as soon as it is
    // started, using the time of the current frame.
    Frames(1, dt);
    tile.StartRoutine(tile.CoBlink(0.25f));
    const Rgba pass{0, 1, 0, 1}, settled{0, 0, 1, 1};
    // The first frame at which each stage is seen, with -1 for not yet. leftPass can be set only
    // after reachedPass, so the black start does not count as having left green.
    int reachedPass = -1, leftPass = -1, reachedSettled = -1;
    for (int f = 1; f <= 30; ++f) {
        Frames(1, dt);
        const Rgba c = Colour(tile);
        // Always on the way black -> green -> blue.
        EXPECT_NEAR(c.r, 0, 1e-6f);
        EXPECT_NEAR(c.a, 1, 1e-6f);
        // An exact comparison works because the fade is capped at its end: four steps of 0.24 give
        // 0.96, and the fifth lands on green itself.
        if (reachedPass < 0 && c == pass) reachedPass = f;
        if (reachedPass > 0 && leftPass < 0 && c != pass) leftPass = f;
        if (reachedSettled < 0 && c == settled) reachedSettled = f;
    }
    // Fade-in of 0.125 s in steps of 0.24: one when started and four at frame ends.
    EXPECT_EQ(reachedPass, 4);
    // The loop sees t >= 1 at the end of frame 5 and waits 0.1 s: 4 frames of 0.03.
    EXPECT_EQ(leftPass, 9);
    // The settle of 0.25 s in steps of 0.12: nine, the first two in frame 9 (when the
    // wait ends, and at that frame's end).
    EXPECT_EQ(reachedSettled, 16);
    EXPECT_EQ(Colour(tile), settled);
}

TEST_F(TileTest, AFrameLongerThanHalfTheBlinkJumpsToThePassColour) {
    // Half of 0.25 s is 0.125 s, less than one frame of 0.2 s, so the very first step completes
    // the fade. With a length of 0 the step is 0.2 / 0, which is infinite and is capped the same
    // way.
    for (float duration : {0.25f, 0.0f}) {
        auto& tile = MakeTile();
        Frames(1, 0.2f);
        tile.Blink(duration);
        EXPECT_EQ(Colour(tile), (Rgba{0, 1, 0, 1})) << duration;
        Frames(3, 0.2f);
        EXPECT_EQ(Colour(tile), (Rgba{0, 0, 1, 1})) << duration;
    }
    // A blink of no length in a frame of no time (a paused game) must not divide zero by zero.
    auto& tile = MakeTile();
    // The time scale is global, not part of the scene. It goes back to 1 further down, which the
    // rest of this test needs too.
    Engine::Time::SetTimeScale(0);
    // A frame has to pass before the new scale shows in the frame time, which the blink reads in
    // its first step.
    Frames(1);
    tile.Blink(0);
    EXPECT_EQ(Colour(tile), (Rgba{0, 1, 0, 1}));
    Frames(10);
    EXPECT_EQ(Colour(tile), (Rgba{0, 1, 0, 1})) << "the hold waits while the game is paused";
    Engine::Time::SetTimeScale(1);
    Frames(10);
    EXPECT_EQ(Colour(tile), (Rgba{0, 0, 1, 1}));
}

TEST_F(TileTest, TheBestTilePulsesOneSecondEachWayWithinItsColours) {
    // Frames of 1/64 s add up exactly, so the turns fall on known frames: t reaches
    // 1 (no turn yet), overshoots to 65/64 and turns; back down it reaches 0, then
    // -1/64 and turns again. Each way is 64 frames plus the overshooting one.
    constexpr float dt = 1.0f / 64;
    auto& tile = MakeTile();
    Frames(1, dt);
    tile.SetBest();
    EXPECT_EQ(Colour(tile), (Rgba{0, 0, 0, 1})) << "from the next frame on";
    // The leading 0 stands for the moment before the first frame, so share[f] is the value after
    // frame f and the trace below can use frame numbers directly.
    std::vector<float> share{0};  // red after each frame: 0 at the base colour, 1 at the best
    for (int f = 1; f <= 200; ++f) {
        Frames(1, dt);
        const Rgba c = Colour(tile);
        EXPECT_GE(c.r, 0);
        EXPECT_LE(c.r, 1);
        EXPECT_EQ(c.g, 0);
        EXPECT_EQ(c.b, 0);
        share.push_back(c.r);
    }
    // Exact values around each turn. Frame 65 overshoots to 65/64 and is shown as 1, frame 66 is
    // back at 1 and frame 67 shows 63/64. The same happens at zero around frame 131. A full cycle
    // takes 132 frames, so frame 198 matches frame 66.
    const struct {
        int frame;
        float share;
    } trace[] = {
        {1, 1 / 64.0f}, {32, 0.5f},  {64, 1},  {65, 1},  {66, 1},  {67, 63 / 64.0f}, {98, 0.5f},
        {129, 1 / 64.0f}, {130, 0},  {131, 0}, {132, 0}, {133, 1 / 64.0f}, {164, 0.5f},
        {196, 1},       {197, 1},  {198, 1}, {199, 63 / 64.0f},
    };
    for (const auto& point : trace) EXPECT_EQ(share[point.frame], point.share) << "frame " << point.frame;

    // Two pulses on one tile; both stop with it.
    tile.SetBest();
    // Each SetBest starts a routine of its own and does not replace the running one, hence two
    // pending timers. Destroying the tile has to end both, or they would go on painting an object
    // that no longer exists.
    EXPECT_EQ(world.Timers().PendingCount(), 2u);
    scene.Destroy(tile.Owner());
    Frames(3);
    EXPECT_EQ(world.Timers().PendingCount(), 0u);
}

// ---- bonus stage ------------------------------------------------------------------------

TEST_F(PickupTest, ABonusStageShowsItsOwnCameraOnlyOnceItPlays) {
    auto& stage = scene.CreateObject("Bonus");
    auto& bonus = stage.AddComponent<Flow::BasicBonus>();
    auto& cam = scene.CreateObject("Rig", &stage).AddComponent<Engine::VirtualCamera>();
    cam.SetEnabled(false);  // as the template keeps it
    auto& body = scene.CreateObject("Body").AddComponent<Models::StandInBody>();
    // Half a second in which the stage exists but does not play. Its camera must stay off, since
    // it would take the view from the level.
    Frames(30);  // a level that has not reached its finish line
    EXPECT_FALSE(cam.Enabled());
    EXPECT_FALSE(bonus.IsPlaying());

    bonus.Play(body);
    EXPECT_TRUE(bonus.IsPlaying());
    EXPECT_TRUE(cam.Enabled());
    // The message about a missing camera, checked in the next test, must not appear when there is
    // one.
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Info).empty());
}

TEST_F(PickupTest, ABonusStageWithoutACameraSaysSoOnceAndPlaysOn) {
    auto& stage = scene.CreateObject("Bonus");
    auto& bonus = stage.AddComponent<Flow::BasicBonus>();
    auto& body = scene.CreateObject("Body").AddComponent<Models::StandInBody>();
    Frames(3);
    // Looked up once, on the first frame: a camera that comes later is not used.
    auto& late = scene.CreateObject("Rig", &stage).AddComponent<Engine::VirtualCamera>();
    late.SetEnabled(false);
    Frames(1);
    bonus.Play(body);
    EXPECT_TRUE(bonus.IsPlaying());
    EXPECT_FALSE(late.Enabled());
    // Comparing the whole list proves both the text and the count: neither the later frames nor
    // Play may repeat the message.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Info),
              std::vector<std::string>{"You don't have a camera under bonus gameObject. Level camera will be active."});
}

/// A stage that sends the player across its tiles switches the stop check on.
class RollingBonus : public Flow::BasicBonus {
public:
    // Sets a member that the test could not reach from outside. A plain BasicBonus leaves the
    // check off, which the test below shows first.
    void CheckWhenStopped() { _checkIfStopped = true; }
};

TEST_F(PickupTest, OnceThePlayerRestsTheNearestActiveTileWinsTheLevel) {
    auto& stage = scene.CreateObject("Bonus");
    auto& tiles = scene.CreateObject("Tiles", &stage);
    // Tiles at z = 0 and 4; a switched-off one at z = 3 takes no part.
    for (auto [name, z, score, active] : {std::tuple{"A", 0.0f, 10, true}, std::tuple{"Off", 3.0f, 99, false},
                                          std::tuple{"B", 4.0f, 20, true}}) {
        auto& tile = scene.CreateObject(name, &tiles);
        tile.GetTransform().SetLocalPosition({0, 0, z});
        tile.AddComponent<Flow::BonusTile>().Init(score, {1, 1, 1, 1});
        // Switched off after Init, so the tile has a valid score of 99. If the search took
        // inactive tiles, that number would turn up among the wins.
        tile.SetActive(active);
    }
    auto& playerObject = scene.CreateObject("Body");
    auto& player = playerObject.AddComponent<Models::StandInBody>();
    auto& rigid = playerObject.AddComponent<Engine::RigidBody>();
    // Without gravity the body keeps the velocity the test gives it, so it counts as resting
    // exactly when the test says so.
    rigid.UseGravity = false;
    std::vector<int32_t> wins;
    Utility::MessageBus::OnEvent<Flow::LevelWinEvent>().Subscribe(
        [&](const Flow::LevelWinEvent& win) { wins.push_back(win.Bonus); });

    // The plain stage never checks, however still the player is.
    auto& plain = scene.CreateObject("Plain").AddComponent<Flow::BasicBonus>();
    plain.Play(player);
    Frames(10);
    EXPECT_TRUE(wins.empty());
    EXPECT_TRUE(plain.IsPlaying());

    auto& bonus = stage.AddComponent<RollingBonus>();
    bonus.CheckWhenStopped();
    // At -1 the tile at 0 is nearer, so 10 wins. At 3 the player stands on the inactive tile, and
    // 20 wins from one unit away. At 2 both are two units off and the first tile keeps the win. At
    // 9, beyond the row, the last tile counts.
    const struct {
        float z;
        int32_t bonus;
    } cases[] = {{-1, 10}, {3, 20}, {2, 10} /* equally near: the first in the row */, {9, 20}};
    for (const auto& c : cases) {
        wins.clear();
        playerObject.GetTransform().SetPosition({0, 0.5f, c.z});
        rigid.Velocity = {0, 0, 0.1f};  // not yet below the rest speed
        bonus.Play(player);
        Frames(1);
        EXPECT_TRUE(wins.empty()) << "still rolling at " << c.z;
        // The rolling frame has moved the body slightly towards larger z. Without putting it back,
        // the player at 2 would be a little nearer to the tile at 4, and the tie would no longer
        // be tested.
        playerObject.GetTransform().SetPosition({0, 0.5f, c.z});
        rigid.Velocity = {0, 0, 0};
        // Five frames where one could do, to show that the win goes out once and is not repeated
        // while the player keeps resting.
        Frames(5);
        EXPECT_EQ(wins, std::vector<int32_t>{c.bonus}) << "once, at " << c.z;
        EXPECT_FALSE(bonus.IsPlaying());
    }
}

// ---- documents ----------------------------------------------------------------------------

TEST_F(PickupTest, ALevelDocumentCarriesEveryPickupZoneDoorAndTheBonusRow) {
    // The document also names the level, bonus stage and palette types, so all game types are
    // registered before anything is loaded.
    RegisterGameTypes();
    std::string colours;
    // Every colour but PINK is black. A pink model below therefore proves that the palette was
    // searched by the order's key. Each entry ends in a comma, and the PINK entry closes the list.
    for (const char* name : {"BLUE", "GREEN", "RED", "ORANGE", "DIRTY", "WHITE", "PEAR"})
        colours += std::string(R"({"Key": ")") + name + R"(", "Value": "#000000"}, )";
    Write("palette.json", R"({"type": "ColorConstants", "fields": {"Colors": [)" + colours +
                              R"({"Key": "PINK", "Value": [1, 0.5, 0.5]}]}})");
    Write("tile.json", R"({"name": "Tile", "components": [{"type": "BonusTile"}, {"type": "Text3D"}]})");
    Write("coin.json", R"({"name": "Coin", "components": [{"type": "RectTransform"},
        {"type": "Money", "fields": {"InitialRadius": 0.25}}]})");
    // Loaded after the files above because it refers to them by name. It picks Pear, so a pickup
    // that simply showed its first model, Square, would be caught.
    Write("level.json", R"({"name": "Level", "components": [{"type": "RunnerLevel", "fields": {"CutType": "Pear"}}],
      "children": [
        {"name": "Value", "components": [{"type": "BasicCollectible", "fields": {"Value": -50}}]},
        {"name": "Hazard", "components": [{"type": "HardFailCollectible"}]},
        {"name": "Carat", "components": [{"type": "CaratCollectible", "fields": {"Colors": {"asset": "palette.json"},
            "Cuts": [{"Key": "Square", "Value": "@square"}, {"Key": "Pear", "Value": "@pear"}], "ScaleAdd": 0.2,
            "CollectParticle": "@fx"}}],
         "children": [{"name": "Square", "id": "square", "active": false, "components": [{"type": "Renderer"}]},
                      {"name": "Pear", "id": "pear", "active": false, "components": [{"type": "Renderer"}]},
                      {"name": "Fx", "id": "fx", "active": false}]},
        {"name": "Door", "components": [{"type": "BasicMathDoor", "fields": {"Op": "Div", "Value": 2}}, {"type": "Text3D"}]},
        {"name": "Zone", "components": [{"type": "RotateZone", "fields": {"Rotation": [0, 45, 0], "Duration": 0.5}}]},
        {"name": "Coins", "components": [{"type": "MoneySource", "fields": {"MoneyTemplate": {"template": "coin.json"},
            "Target": [0.1, 0.9], "Initial": [0.5, 0.4]}}]},
        {"name": "Bonus", "components": [{"type": "DiamondBonus", "fields": {"OrderColor": "PINK"}}],
         "children": [{"name": "Row", "components": [{"type": "BonusTileGenerator", "fields": {
             "TileTemplate": {"template": "tile.json"}, "PosDummy": "@dummy", "Spacing": 2, "Count": 3, "ValueIncrement": 1}}],
           "children": [{"name": "Dummy", "id": "dummy"}]}]}]})");

    // The game copies its level templates into the scene; the pickups read the level as they are created.
    auto& level = scene.Instantiate(db.LoadTemplate("level.json"));
    auto& carat = FindObject(level, "Carat");
    EXPECT_TRUE(FindObject(carat, "Pear").ActiveSelf());
    EXPECT_FALSE(FindObject(carat, "Square").ActiveSelf());
    // Shows the whole chain at work: the order colour from the bonus stage, the palette from its
    // own file and the model chosen by the level's cut.
    EXPECT_EQ(FindIn<Engine::Renderer>(carat, "Pear").GetMaterial().GetColor("_Color"), (Rgba{1, 0.5f, 0.5f, 1}));
    EXPECT_EQ(ComponentOf<Models::CaratCollectible>(carat).ScaleAdd, 0.2f);
    EXPECT_EQ(FindIn<Models::BasicCollectible>(level, "Value").Value, -50);
    EXPECT_NE(FindObject(level, "Hazard").GetComponent<Models::HardFailCollectible>(), nullptr);
    EXPECT_EQ(FindIn<Engine::Text3D>(level, "Door").Value, "\xC3\xB7" "2");
    auto* zone = &FindIn<RotateZone>(level, "Zone");
    EXPECT_EQ(zone->Rotation, Vec3(0, 45, 0));
    EXPECT_EQ(zone->Duration, 0.5f);
    auto* coins = &FindIn<MoneySource>(level, "Coins");
    EXPECT_EQ(coins->Target, Vec2(0.1f, 0.9f));
    // The reference to coin.json must have become a real template. The assertion stops the test
    // here, since the next line dereferences it.
    ASSERT_NE(coins->MoneyTemplate.TryGet(), nullptr);
    EXPECT_EQ(ComponentOf<Money>(*coins->MoneyTemplate).InitialRadius, 0.25f);

    // The generator lays out its row on the first frame, so there are no tiles to look at before
    // this.
    Frames(1);
    auto labels = FindObject(level, "Bonus/Row").GetComponentsInChildren<Engine::Text3D>();
    // One text for each of the three tiles; the dummy has none. With an increment of 1, the third
    // tile reads "3 CARAT".
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[2]->Value, "3 CARAT");
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
