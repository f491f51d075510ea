// The paint gate and the accessory gate, frame by frame: the records each sends
// to the runner and the bonus stage and when, what they do to the gem, their
// looks, and how they give up when a part is missing. Gates are read from
// documents, so their fields are checked under their names; what a document
// cannot name here (the palette, the materials) is set before the gate is
// switched on, as the loader would have.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ColorConstants.h"
#include "Flow/FlowTypes.h"
#include "Flow/RunnerLevel.h"
#include "GameFixture.h"
#include "Models/DiamondPlayer.h"
#include "Models/Upgrade/AccessoryUpgrade.h"
#include "Models/Upgrade/GateTypes.h"
#include "Models/Upgrade/PaintUpgrade.h"
#include "Utility/MessageBus.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/Haptics.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePositioner.h"
#include "engine/spline/SplineTypes.h"
#include "engine/template/TemplateReader.h"
#include "engine/ui/Text3D.h"
#include "engine/ui/UiTypes.h"

namespace {

using namespace Vorel;
using Engine::HapticStrength;
using Engine::Json;
using Engine::Rgba;
using Engine::Vec3;
using Models::Upgrade::AccessoryType;
using Models::Upgrade::AccessoryUpgrade;
using Models::Upgrade::PaintUpgrade;
using Models::Upgrade::UpgradeBase;
using Utility::MessageBus;

using Testing::ComponentOf;
using Testing::FindIn;
const Rgba c_blue{0, 0, 1, 1};
const Rgba c_red{1, 0, 0, 1};
const Rgba c_green{0, 1, 0, 1};

/// One record on the bus as it was published.
struct Record {
    // Taken from the frame counter when the record reaches the subscriber. No frame runs between
    // Now() and a following Enter, so records sent during the contact carry exactly the value that
    // Now() gave.
    long Frame = 0;
    std::string Type;
    Json Fields;
};

class GateFixture : public Testing::GameFixture {
protected:
    // The types are registered before a test can load a document that names them, and the palette
    // is filled before the gem is built and run, because the first frame already gives the gem its
    // blue colour.
    GateFixture() {
        Engine::RegisterRenderTypes();
        Engine::RegisterFxTypes();
        Engine::RegisterSplineTypes();
        Engine::RegisterUiTypes();
        Engine::RegisterPhysicsTypes();
        RegisterFlowTypes();
        Models::Upgrade::RegisterGateTypes();
        palette.Colors.Add(COLOR::BLUE, c_blue);
        palette.Colors.Add(COLOR::RED, c_red);
        palette.Colors.Add(COLOR::GREEN, c_green);
        BuildGem();
        // Subscribed before the first frame runs, so the list would also show records from the
        // gem's own start. The tests that expect two records right after their first entry
        // therefore also prove that the start sends none.
        MessageBus::Published().Subscribe([this](const Utility::PublishedRecord& r) {
            records.push_back({Engine::Time::FrameCount(), r.Type, r.Fields});
        });
        Frames(1);  // the gem's first frame: Score 300, colour blue
        // The counts are reached through static calls and do not belong to this world, so they are
        // zeroed here to let each test count from nothing.
        Engine::Haptics::ResetCounts();
    }

    // The body stays switched off until its palette, model, follower, collider and rigid body are
    // in place, so that whatever runs on activation finds them all. The player component sits on
    // the body and the renderer on the child, which is why the gem's position and its material are
    // reached through different objects.
    void BuildGem() {
        body = &scene.CreateObject("Body");
        body->SetActive(false);
        gem = &body->AddComponent<Models::DiamondPlayer>();
        auto& model = scene.CreateObject("Gem", body);
        model.AddComponent<Engine::Renderer>();
        gem->ColorConstants = &palette;
        gem->Gem = &model;
        follower = &body->AddComponent<Engine::SplineFollower>();  // no track: it only holds the offset
        gemCollider = &body->AddComponent<Engine::BoxCollider>();
        // Kinematic, so that only the tests move the body, by setting its position.
        body->AddComponent<Engine::RigidBody>().IsKinematic = true;
        body->SetActive(true);
    }

    /// Builds an object tree from a document, as a level template would.
    Engine::GameObject& Load(const Json& doc, Engine::GameObject* parent = nullptr) {
        return GameFixture::Load(doc, "gates.json", parent);
    }

    // The engine hands contacts to the component; so do the tests, between frames.
    void Enter(UpgradeBase& gate) { static_cast<Engine::Component&>(gate).OnTriggerEnter(*gemCollider); }
    void Exit(UpgradeBase& gate) { static_cast<Engine::Component&>(gate).OnTriggerExit(*gemCollider); }
    int Score() const { return gem->Score.Value(); }
    std::vector<Record> Of(const std::string& type) const {
        std::vector<Record> found;
        for (const auto& r : records)
            if (r.Type == type) found.push_back(r);
        return found;
    }

    ColorConstants palette;
    Engine::GameObject* body = nullptr;
    Models::DiamondPlayer* gem = nullptr;
    Engine::SplineFollower* follower = nullptr;
    Engine::Collider* gemCollider = nullptr;
    std::vector<Record> records;
};

// Compares the whole set of fields, so a missing field or an extra one fails as well as a wrong
// value.
void ExpectRecord(const Record& r, long frame, const std::string& type, const Json& fields) {
    EXPECT_EQ(r.Frame, frame) << type;
    EXPECT_EQ(r.Type, type);
    EXPECT_EQ(r.Fields, fields) << type;
}

// The paint gate sends 0.25 on entry and 1 on release. The steering part is expected to be 1 in
// both records, because the gate slows the run but not the steering.
Json Speed(float modifier) { return {{"Modifier", modifier}, {"SteerModifier", 1.0f}}; }
// XPos is compared on release too, where the gates differ: the paint gate sends its own local x,
// the accessory gate sends 0.
Json Lock(bool lock, float x) { return {{"Lock", lock}, {"XPos", x}}; }

// ---- paint ----------------------------------------------------------------------

class PaintTest : public GateFixture {
protected:
    /// A paint gate's booth: the spray and a mist (particle systems with renderers),
    /// a switched-off effect and a plain frame mesh.
    static Json Booth() {
        auto effect = [](const char* name, const char* id, bool active) {
            return Json{{"name", name},
                        {"id", id},
                        {"active", active},
                        {"components", {{{"type", "ParticleSystem"}}, {{"type", "Renderer"}}}}};
        };
        return Json::array({effect("Spray", "spray", true), effect("Mist", "mist", true),
                            effect("Dormant", "dormant", false),
                            {{"name", "Frame"}, {"components", {{{"type", "Renderer"}}}}}});
    }
    static Json GateNode(const char* color, int value, Json extra = Json::object()) {
        Json fields = {{"Value", value}, {"Color", color}, {"Particle", "@spray"}};
        fields.update(extra);
        return {{"name", "Paint"},
                {"active", false},
                {"position", {0.7f, 0, 0}},
                {"components", {{{"type", "PaintUpgrade"}, {"fields", fields}}}},
                {"children", Booth()}};
    }
    PaintUpgrade& SwitchOn(Engine::GameObject& root, bool withPalette = true) {
        auto* gate = root.GetComponentInChildren<PaintUpgrade>(true);
        if (withPalette) gate->ColorConstants = &palette;
        gate->Owner().SetActive(true);
        return *gate;
    }
    /// A gate placed on a track by a positioner on its parent, 2 units left of the centre line.
    PaintUpgrade& OnTrack(const char* color, int value = 25) {
        auto& track = Load({{"name", "Track"},
                            {"id", "track"},
                            {"components", {{{"type", "Spline"}, {"fields", {{"Points", {{0, 0, 0}, {0, 0, 100}}}}}}}},
                            {"children",
                             {{{"name", "Slot"},
                               {"components",
                                {{{"type", "SplinePositioner"},
                                  {"fields", {{"Spline", "@track"}, {"Position", 0.3}, {"MotionOffset", {-2, 0}}}}}}},
                               {"children", {GateNode(color, value)}}}}}});
        return SwitchOn(track);
    }
    /// A gate at (3, 0, 10) with a positioner of its own and no track, so it stays where it is.
    PaintUpgrade& Standing(const char* color, Json extra = Json::object(), bool withPositioner = true,
                           bool withPalette = true) {
        Json node = GateNode(color, 25, std::move(extra));
        node["position"] = {3, 0, 10};
        if (withPositioner)
            node["components"].push_back(
                {{"type", "SplinePositioner"}, {"fields", {{"MotionOffset", {1.25f, 0}}}}});
        return SwitchOn(Load(node), withPalette);
    }
    Engine::Material* Mat() { return gem->Material(); }
    static Engine::Renderer& Part(PaintUpgrade& gate, const char* name) {
        return FindIn<Engine::Renderer>(gate.Owner(), name);
    }
};

// Follows one entry from start to end. Records, vibration, colour and score must all be there as
// soon as the contact returns; the release and the end of the crossfade follow a second later.
TEST_F(PaintTest, EntrySlowsAndPinsTheGemInTheGatesLaneForOneSecondWhileItIsPainted) {
    auto& gate = OnTrack("RED");
    const long entered = Now();
    Enter(gate);
    ASSERT_EQ(records.size(), 2u);
    ExpectRecord(records[0], entered, "SpeedModifierEvent", Speed(0.25f));
    ExpectRecord(records[1], entered, "LockPositionEvent", Lock(true, -2));  // the positioner's lane
    EXPECT_EQ(Engine::Haptics::Count(HapticStrength::Medium), 1);
    EXPECT_EQ(gem->GemColor, COLOR::RED);
    // The old colour stays as the base while the blend runs, so the gem does not jump to red.
    EXPECT_EQ(Mat()->GetColor("_BaseColor"), c_blue);
    EXPECT_EQ(Mat()->GetColor("_PaintColor"), c_red);
    // The 300 of the gem's first frame plus the gate's 25.
    EXPECT_EQ(Score(), 325);

    Frames(10);
    Exit(gate);  // an early exit does not shorten the hold
    // Leaving arms the gate for another entry although its hold on the runner is still running.
    EXPECT_TRUE(gate.IsArmed());
    // With the 10 frames before the exit this makes 59, the last frame on which the runner must
    // still be held.
    Frames(49);
    EXPECT_EQ(records.size(), 2u);
    EXPECT_LT(Mat()->GetFloat("_LerpColor"), 1.0f);
    Frames(1);  // 1 s after entry
    ASSERT_EQ(records.size(), 4u);
    ExpectRecord(records[2], entered + 60, "SpeedModifierEvent", Speed(1));
    ExpectRecord(records[3], entered + 60, "LockPositionEvent", Lock(false, 0.7f));  // the gate's own local x
    // The blend is checked one frame after the release, so it may end on frame 60 or 61.
    Frames(1);
    EXPECT_GE(Mat()->GetFloat("_LerpColor"), 1.0f);  // the crossfade took the same second
    // Two more seconds show that neither the release nor the reward comes a second time.
    Frames(120);
    EXPECT_EQ(records.size(), 4u);
    EXPECT_EQ(Score(), 325);
    EXPECT_EQ(Engine::Haptics::Count(HapticStrength::Medium), 1);
}

// Holds of different gates overlap here. Red is entered at frame f and green at f + 20, so the
// speed records fall at f, f + 20, f + 60 and f + 80: a later entry neither cancels nor extends
// the earlier hold.
TEST_F(PaintTest, EveryEntryPaintsAgainAndTheLastGateWins) {
    auto& red = Standing("RED");
    auto& green = Standing("GREEN");
    auto& blue = Standing("BLUE");  // the gem's own colour
    const long first = Now();
    Enter(red);
    Frames(20);
    Exit(red);
    const long second = Now();
    Enter(green);  // while the red gate still holds the runner
    EXPECT_EQ(gem->GemColor, COLOR::GREEN);
    EXPECT_EQ(Mat()->GetColor("_BaseColor"), c_red);  // from the previous colour, even mid-blend
    EXPECT_EQ(Mat()->GetColor("_PaintColor"), c_green);
    // Frame 80 counted from the red entry, just enough for both releases to have been sent.
    Frames(60);
    const auto speeds = Of("SpeedModifierEvent");
    ASSERT_EQ(speeds.size(), 4u);
    ExpectRecord(speeds[0], first, "SpeedModifierEvent", Speed(0.25f));
    ExpectRecord(speeds[1], second, "SpeedModifierEvent", Speed(0.25f));
    ExpectRecord(speeds[2], first + 60, "SpeedModifierEvent", Speed(1));  // each gate frees the runner on its own clock
    ExpectRecord(speeds[3], second + 60, "SpeedModifierEvent", Speed(1));
    Exit(green);

    // Drops the records of the two finished holds, so that the count of two below belongs to the
    // blue gate alone.
    records.clear();
    Enter(blue);
    // A gem that is already painted in the gate's colour gets no shortcut: it is slowed, pinned
    // and paid as well.
    EXPECT_EQ(gem->GemColor, COLOR::BLUE);
    EXPECT_EQ(Mat()->GetColor("_PaintColor"), c_blue);
    EXPECT_EQ(records.size(), 2u);  // slowed and pinned like any other
    Exit(blue);
    Enter(red);  // the red gate, armed again
    EXPECT_EQ(gem->GemColor, COLOR::RED);
    // Four entries count: red, green, blue and red again, so 300 + 100 = 400.
    EXPECT_EQ(Score(), 300 + 4 * 25);
}

// The gate stands at (3, 0, 10). The cases on z put the gem 19.9 units away (shown) and exactly 20
// away (hidden), so the limit itself is outside. A gem 20 units above is hidden too, so height
// counts in the distance. The last case brings the gem back to 10 units and the spray must return.
TEST_F(PaintTest, TheSprayShowsOnlyWhileTheGemIsCloserThanTwentyUnits) {
    auto& gate = Standing("RED");
    auto& spray = *gate.Particle.TryGet();
    struct Case {
        Vec3 gemAt;
        bool shown;
    } cases[] = {
        {{3, 0, 10}, true},       {{3, 0, 29.9f}, true}, {{3, 0, 30}, false}, {{3, 20, 10}, false},
        {{-16.9f, 0, 10}, true},  {{3, 0, -40}, false},  {{3, 0, 20}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gemAt.x << " " << c.gemAt.y << " " << c.gemAt.z);
        body->GetTransform().SetPosition(c.gemAt);
        // The distance is looked at once per frame, so a move shows only after a frame has run.
        Frames(1);
        EXPECT_EQ(spray.ActiveSelf(), c.shown);
    }
}

// No frame runs here, so the colouring has to happen on activation. Only the spray is named by a
// field of the gate; the mist has to be found by searching the booth.
TEST_F(PaintTest, TheBoothsActiveParticlesTakeTheGatesColour) {
    auto& gate = Standing("GREEN");
    EXPECT_EQ(gate.SprayColor(), c_green);
    EXPECT_EQ(Part(gate, "Spray").GetMaterial().GetColor("_Color"), c_green);
    EXPECT_EQ(Part(gate, "Mist").GetMaterial().GetColor("_Color"), c_green);
    EXPECT_FALSE(Part(gate, "Dormant").HasOwnMaterial());  // switched off at creation
    EXPECT_FALSE(Part(gate, "Frame").HasOwnMaterial());    // no particles of its own
}

// The hold must not depend on the gate still existing. Otherwise a gate removed during it would
// leave the runner slow and pinned.
TEST_F(PaintTest, TheHoldEndsOnTimeWhenTheGateOrTheLevelGoesAway) {
    auto& gate = Standing("RED");
    const long entered = Now();
    Enter(gate);
    Frames(30);
    scene.DestroyImmediate(gate.Owner());
    // Reaches frame 70 after the entry, ten beyond the release.
    Frames(40);
    ASSERT_EQ(records.size(), 4u);
    ExpectRecord(records[2], entered + 60, "SpeedModifierEvent", Speed(1));
    // The 3 is the local x of a gate that has been gone for 30 frames by then, so the value has to
    // be kept from before its destruction.
    ExpectRecord(records[3], entered + 60, "LockPositionEvent", Lock(false, 3));
}

// Each block removes one part, and destroys its gate before the next block so that the gates do
// not mix. The expected errors appear on activation, before the gem comes near.
TEST_F(PaintTest, MissingPartsAreReportedAndTheGateWorksWithWhatItHas) {
    const std::string placed =
        "Paint: the paint gate is not placed on the track, so it cannot hold the gem in its lane";
    const std::string noColour = "Paint: the paint gate's palette has no RED colour for its spray";
    {
        SCOPED_TRACE("no positioner: slowed but not pinned, and no other gate's lock is ended");
        auto& gate = Standing("RED", Json::object(), false);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, placed));
        Enter(gate);
        Frames(60);
        // Only the two speed records. Without a lane the gate sends no lock and, just as
        // important, no unlock on release.
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].Fields, Speed(0.25f));
        EXPECT_EQ(records[1].Fields, Speed(1));
        EXPECT_EQ(gem->GemColor, COLOR::RED);
        Exit(gate);
        scene.DestroyImmediate(gate.Owner());
    }
    {
        SCOPED_TRACE("no palette: the spray keeps its colour, the gem is still painted");
        log.Clear();
        // The first block's two speed records would otherwise be counted with this gate's own.
        records.clear();
        auto& gate = Standing("RED", Json::object(), true, false);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, noColour));
        EXPECT_FALSE(Part(gate, "Spray").HasOwnMaterial());
        Enter(gate);
        // One speed and one lock record: a missing palette affects the spray but not the hold.
        EXPECT_EQ(records.size(), 2u);
        EXPECT_EQ(gem->GemColor, COLOR::RED);
        Exit(gate);
        scene.DestroyImmediate(gate.Owner());
    }
    {
        SCOPED_TRACE("no spray, then no gem");
        auto& gate = Standing("RED", {{"Particle", nullptr}});
        auto& other = Standing("GREEN");
        // Two units from both gates, so the complete one has to show its spray before the gem is
        // taken away.
        body->GetTransform().SetPosition({3, 0, 12});
        Frames(1);
        ASSERT_TRUE(other.Particle->ActiveSelf());
        // From here on the fixture's pointers to the body, gem, follower and collider are dangling
        // and must not be used again in this test.
        scene.DestroyImmediate(*body);
        Frames(1);
        EXPECT_FALSE(other.Particle->ActiveSelf());  // nobody near once the gem is gone
        EXPECT_FALSE(gate.Particle);
    }
}

/// Two booths side by side at the same point of one track, as a level offers a
/// choice of colour: red on the left lane, green on the right; and a green one in
/// the right lane further on.
class PaintChoiceTest : public PaintTest {
protected:
    PaintChoiceTest() {
        auto& track = Load({{"name", "Track"},
                            {"components", {{{"type", "Spline"}, {"fields", {{"Points", {{0, 0, 0}, {0, 0, 100}}}}}}}}});
        // Each booth is a document of its own (their parts' ids repeat), put on the track in code.
        auto slot = [&](const char* name, double at, float x, const char* color) {
            Json node = GateNode(color, 25);
            node["name"] = name;
            node["position"] = {0, 0, 0};
            node["components"].push_back(
                {{"type", "SplinePositioner"}, {"fields", {{"Position", at}, {"MotionOffset", {x, 0}}}}});
            auto* gate = Load(node, &track).GetComponent<PaintUpgrade>();
            gate->GetComponent<Engine::SplinePositioner>()->Spline = track.GetComponent<Engine::Spline>();
            return &SwitchOn(gate->Owner());
        };
        left = slot("Left", 0.3, -1.3f, "RED");
        right = slot("Right", 0.3, 1.3f, "GREEN");
        further = slot("Further", 0.6, 1.3f, "GREEN");
    }
    PaintUpgrade* left = nullptr;
    PaintUpgrade* right = nullptr;
    PaintUpgrade* further = nullptr;
};

TEST_F(PaintChoiceTest, AGemTouchingBothBoothsTakesTheColourOfTheLaneItsCentreIsNearest) {
    struct Case {
        float gemOffset;
        COLOR color;
        float lane;
    } cases[] = {
        {0, COLOR::RED, -1.3f},       // down the middle: the seam counts as the left lane
        {-0.05f, COLOR::RED, -1.3f},  {0.05f, COLOR::GREEN, 1.3f}, {-1.3f, COLOR::RED, -1.3f},
        {2, COLOR::GREEN, 1.3f},      {-2, COLOR::RED, -1.3f},
    };
    for (const auto& c : cases)
        for (bool leftFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << "gem at " << c.gemOffset << (leftFirst ? ", left first" : ", right first"));
            follower->MotionOffset.x = c.gemOffset;
            gem->SetColor(COLOR::BLUE, 1000);
            Frames(1);
            records.clear();
            const int before = Score();
            Enter(leftFirst ? *left : *right);  // the same physics step: both contacts begin together
            Enter(leftFirst ? *right : *left);
            EXPECT_EQ(gem->GemColor, c.color);
            EXPECT_EQ(Mat()->GetColor("_PaintColor"), c.color == COLOR::RED ? c_red : c_green);
            ASSERT_EQ(records.size(), 2u) << "one booth slows and pins the gem, the other lets it pass";
            ExpectRecord(records[1], Now(), "LockPositionEvent", Lock(true, c.lane));
            EXPECT_EQ(Score(), before + 25);
            EXPECT_FALSE(left->IsArmed());  // neither fires again while the gem is still inside
            EXPECT_FALSE(right->IsArmed());
            Enter(*left), Enter(*right);
            EXPECT_EQ(records.size(), 2u);
            Exit(*left), Exit(*right);
            Frames(61);  // the hold is over
        }
}

TEST_F(PaintChoiceTest, BoothsInOtherPlacesOrOffTheTrackAreNoChoice) {
    // A booth in the right lane further down the track paints whatever enters it.
    EXPECT_TRUE(further->IsChosenAt(-2));
    Enter(*further);
    EXPECT_EQ(gem->GemColor, COLOR::GREEN);
    EXPECT_FALSE(right->IsChosenAt(-2));  // its neighbour in the row is nearer
    EXPECT_TRUE(left->IsChosenAt(-2));
    // A booth with no track under it stands alone wherever the gem is.
    auto& alone = Standing("GREEN");
    EXPECT_TRUE(alone.IsChosenAt(-40));
}

// ---- accessory ------------------------------------------------------------------

class AccessoryTest : public GateFixture {
protected:
    // The two gradient materials are told apart by their address in the tests. The grey of the
    // shared mesh material is neither the correct nor the wrong colour, so writing to it by
    // mistake would be noticed.
    AccessoryTest() {
        meshShared.SetColor("_BaseColor", Rgba{0.5f, 0.5f, 0.5f, 1});
        correct.SetFloat("_Correct", 1);
        wrong.SetFloat("_Correct", 0);
    }
    // Has to be called before the gate is made, because the gate reads the order when it is
    // switched on. Changing Accessory on the same level later affects only gates made after that.
    Flow::RunnerLevel& Level(AccessoryType order) {
        auto& level = scene.CreateObject("Level").AddComponent<Flow::RunnerLevel>();
        level.Accessory = order;
        return level;
    }
    // Each part's id equals its name, such as LeftSprite, which is also the name of the gate's
    // field. That lets Gate fill all eight references in a loop.
    static Json Half(const std::string& side) {
        auto part = [&](const char* what, const char* type) {
            return Json{{"name", side + what}, {"id", side + what}, {"components", {{{"type", type}}}}};
        };
        return Json::array({part("Sprite", "Renderer"), part("Grad", "Renderer"), part("Mesh", "Renderer"),
                            part("Text", "Text3D")});
    }
    /// A gate at (0, 0, 10) with both halves, pictures of every accessory but those in `without`.
    AccessoryUpgrade& Gate(const char* left, const char* right, Json extra = Json::object(),
                           std::vector<std::string> without = {}) {
        Json sprites = Json::array();
        for (const char* kind : {"RING", "NECKLACE", "BRACELET"})
            if (std::find(without.begin(), without.end(), kind) == without.end())
                sprites.push_back({{"Key", kind}, {"Value", std::string(kind) + "_icon"}});
        Json fields = {{"Left", left},
                       {"Right", right},
                       {"Sprites", sprites},
                       {"CorrectColor", {0, 1, 0, 1}},
                       {"WrongColor", {1, 0, 0, 1}}};
        for (const char* side : {"Left", "Right"})
            for (const char* what : {"Sprite", "Grad", "Mesh", "Text"})
                fields[std::string(side) + what] = "@" + std::string(side) + what;
        // Applied after the loop, so that a null in extra removes a reference which the loop has
        // just set.
        fields.update(extra);
        Json children = Half("Left");
        for (auto& c : Half("Right")) children.push_back(c);
        auto& root = Load({{"name", "AccessoryGate"},
                           {"active", false},
                           {"position", {0, 0, 10}},
                           {"components",
                            {{{"type", "AccessoryUpgrade"}, {"fields", fields}},
                             {{"type", "BoxCollider"}, {"fields", {{"IsTrigger", true}, {"Size", {6, 3, 1}}}}}}},
                           {"children", children}});
        auto& gate = *root.GetComponent<AccessoryUpgrade>();
        // Both gradients and the shared mesh materials have to be set while the root is still off,
        // because switching it on builds the look. A mesh that extra has removed is skipped.
        gate.CorrectGrad = &correct;
        gate.WrongGrad = &wrong;
        for (auto* mesh : {gate.LeftMesh.TryGet(), gate.RightMesh.TryGet()})
            if (mesh) mesh->SharedMaterial = &meshShared;
        root.SetActive(true);
        return gate;
    }

    Engine::Material meshShared;
    Engine::Material correct;
    Engine::Material wrong;
};

TEST_F(AccessoryTest, TheHalfThatOffersTheOrderedAccessoryLooksCorrect) {
    struct Case {
        AccessoryType order;
        const char* left;
        const char* right;
        bool rightCorrect;
    } cases[] = {
        {AccessoryType::NECKLACE, "RING", "NECKLACE", true},
        {AccessoryType::BRACELET, "RING", "NECKLACE", true},  // neither offers it: the right half stands in
        {AccessoryType::RING, "RING", "NECKLACE", false},
        {AccessoryType::BRACELET, "BRACELET", "BRACELET", false},  // both do: the left one counts
        {AccessoryType::NECKLACE, "BRACELET", "NECKLACE", true},
    };
    auto& level = Level(AccessoryType::RING);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.left) + "/" + c.right);
        level.Accessory = c.order;
        auto& gate = Gate(c.left, c.right);
        const bool leftCorrect = !c.rightCorrect;
        EXPECT_EQ(gate.LeftGrad->DrawnMaterial(), leftCorrect ? &correct : &wrong);
        EXPECT_EQ(gate.RightGrad->DrawnMaterial(), c.rightCorrect ? &correct : &wrong);
        EXPECT_EQ(gate.LeftMesh->GetMaterial().GetColor("_BaseColor"), leftCorrect ? c_green : c_red);
        EXPECT_EQ(gate.RightMesh->GetMaterial().GetColor("_BaseColor"), c.rightCorrect ? c_green : c_red);
        EXPECT_EQ(gate.LeftText->Color, leftCorrect ? c_green : c_red);
        EXPECT_EQ(gate.RightText->Color, c.rightCorrect ? c_green : c_red);
        EXPECT_EQ(gate.LeftText->Value, c.left);
        EXPECT_EQ(gate.RightText->Value, c.right);
        EXPECT_EQ(gate.LeftSprite->GetMaterial().GetTexture("_MainTex"), std::string(c.left) + "_icon");
        EXPECT_EQ(gate.RightSprite->GetMaterial().GetTexture("_MainTex"), std::string(c.right) + "_icon");
    }
    // Every gate coloured its own instances; the meshes' shared material is untouched.
    EXPECT_EQ(meshShared.GetColor("_BaseColor"), (Rgba{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(AccessoryTest, PassingPicksTheGemsSideSnapsItToTheMiddleAndTheGateIsGone) {
    Level(AccessoryType::NECKLACE);
    struct Case {
        float offset;
        float snap;
        const char* accessory;
    } cases[] = {
        {0.4f, 1.5f, "NECKLACE"},
        {2.6f, 1.5f, "NECKLACE"},
        {-2, -1.5f, "RING"},
        {0, -1.5f, "RING"},  // the centre line counts as left
        {-0.01f, -1.5f, "RING"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        records.clear();
        Engine::Haptics::ResetCounts();
        Engine::Handle<Engine::GameObject> gateObject = &Gate("RING", "NECKLACE").Owner();
        follower->MotionOffset = {c.offset, 0.3f};
        const long passed = Now();
        Enter(ComponentOf<AccessoryUpgrade>(*gateObject));
        EXPECT_FALSE(gateObject);  // destroyed at once
        ASSERT_EQ(records.size(), 2u);
        ExpectRecord(records[0], passed, "LockPositionEvent", Lock(true, c.snap));
        ExpectRecord(records[1], passed, "SetAccessoryEvent", {{"Accessory", c.accessory}});
        EXPECT_EQ(Engine::Haptics::Count(HapticStrength::Soft), 1);
        EXPECT_EQ(Engine::Haptics::Count(HapticStrength::Medium), 0);
        Frames(14);
        EXPECT_EQ(records.size(), 2u);
        Frames(1);  // 0.25 s: steering is free again
        ASSERT_EQ(records.size(), 3u);
        ExpectRecord(records[2], passed + 15, "LockPositionEvent", Lock(false, 0));
        Frames(30);
        EXPECT_EQ(records.size(), 3u);
        EXPECT_TRUE(Of("SpeedModifierEvent").empty());  // the gate never changes the speed
    }
}

// Here the physics step finds the contact instead of the test handing it over. The gem overlaps
// the trigger for several frames, yet only one accessory may be fitted.
TEST_F(AccessoryTest, AGemRunningThroughTheTriggerFitsOneAccessoryOnce) {
    Level(AccessoryType::RING);
    Engine::Handle<Engine::GameObject> gateObject = &Gate("RING", "BRACELET").Owner();
    // Set apart from the position below, because the gate reads the side from the follower, which
    // has no track and does not move the body.
    follower->MotionOffset = {-1.2f, 0};
    for (int i = 0; i < 60; ++i) {  // 0.4 units a frame, through the gate at z = 10 and out again
        body->GetTransform().SetPosition({-1.2f, 0, 0.4f * static_cast<float>(i)});
        Frames(1);
    }
    EXPECT_FALSE(gateObject);
    ASSERT_EQ(Of("SetAccessoryEvent").size(), 1u);
    EXPECT_EQ(Of("SetAccessoryEvent")[0].Fields, (Json{{"Accessory", "RING"}}));
    const auto locks = Of("LockPositionEvent");
    ASSERT_EQ(locks.size(), 2u);
    EXPECT_EQ(locks[0].Fields, Lock(true, -1.5f));
    EXPECT_EQ(locks[1].Fields, Lock(false, 0));
    // Timers count from the frame's last tick, which a contact in the frame's physics
    // step comes after: the release lands on the 14th or 15th frame.
    EXPECT_NEAR(locks[1].Frame - locks[0].Frame, 15, 1);
    EXPECT_EQ(Engine::Haptics::Count(HapticStrength::Soft), 1);
}

TEST_F(AccessoryTest, MissingPartsAreReportedAndTheRestOfTheLookIsSetUp) {
    {
        SCOPED_TRACE("no runner level");
        auto& gate = Gate("RING", "NECKLACE");
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                                 "AccessoryGate: the accessory gate finds no runner level to read the order from"));
        EXPECT_EQ(gate.LeftText->Value, "RING");
        EXPECT_EQ(gate.RightSprite->GetMaterial().GetTexture("_MainTex"), "NECKLACE_icon");
        EXPECT_EQ(gate.LeftGrad->DrawnMaterial(), nullptr);  // no half is marked without an order
        EXPECT_FALSE(gate.RightMesh->HasOwnMaterial());
        scene.DestroyImmediate(gate.Owner());
    }
    Level(AccessoryType::RING);
    {
        SCOPED_TRACE("no picture, no caption, no gradient, no mesh");
        log.Clear();
        auto& gate = Gate("RING", "BRACELET", {{"LeftText", nullptr}}, {"BRACELET"});
        const std::vector<std::string> expected = {
            "AccessoryGate: the accessory gate has no LeftText",
            "AccessoryGate: the accessory gate has no picture of the BRACELET",
        };
        EXPECT_EQ(Errors(), expected);
        EXPECT_EQ(gate.LeftSprite->GetMaterial().GetTexture("_MainTex"), "RING_icon");
        EXPECT_EQ(gate.RightText->Value, "BRACELET");
        EXPECT_EQ(gate.LeftGrad->DrawnMaterial(), &correct);
        EXPECT_EQ(gate.RightMesh->GetMaterial().GetColor("_BaseColor"), c_red);
        scene.DestroyImmediate(gate.Owner());

        log.Clear();
        auto& bare = Gate("RING", "BRACELET", {{"RightGrad", nullptr}, {"RightMesh", nullptr}});
        EXPECT_EQ(Errors(),
                  (std::vector<std::string>{"AccessoryGate: the accessory gate has no RightGrad or no WrongGrad",
                                            "AccessoryGate: the accessory gate has no RightMesh"}));
        scene.DestroyImmediate(bare.Owner());
    }
    {
        SCOPED_TRACE("a gem without a follower");
        log.Clear();
        scene.DestroyImmediate(*follower);
        auto& gate = Gate("RING", "BRACELET");
        Enter(gate);
        EXPECT_TRUE(log.Contains(
            Engine::LogLevel::Error,
            "AccessoryGate: the gem has no spline follower, so the accessory gate cannot tell its side"));
        Frames(30);
        EXPECT_TRUE(records.empty());
        EXPECT_EQ(Engine::Haptics::Count(HapticStrength::Soft), 0);
        Exit(gate);
        EXPECT_TRUE(gate.IsArmed());  // still there, and waiting for the gem again
    }
}

}  // namespace
