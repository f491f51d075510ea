// The gem's bonus stage, frame by frame: the jump onto the accessory model, the
// tiles lighting up while the platform rises, the best tile, the single judgement
// and its numbers, and a stage whose level lacks a piece it expects.
//
// Frames of 1/64 s add up exactly, so every step of the presentation falls on a
// known frame after Play: the landing at 32, a tile every 8 frames from then, the
// platform up at 96, the judgement at 160.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "COLOR.h"
#include "ColorConstants.h"
#include "Flow/BonusTile.h"
#include "Flow/DiamondBonus.h"
#include "Flow/LevelEvents.h"
#include "GameFixture.h"
#include "Models/DiamondPlayer.h"
#include "Models/StandInBody.h"
#include "Models/Upgrade/AccessoryType.h"
#include "Models/Upgrade/CutUpgrade.h"
#include "PickupTypes.h"
#include "Utility/MessageBus.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/fx/Animator.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/VirtualCamera.h"
#include "engine/log/Log.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/spline/SplineFollower.h"
#include "engine/template/TemplateReader.h"

namespace {

using namespace Vorel;
using Engine::Json;
using Engine::LogLevel;
using Engine::Rgba;
using Engine::Vec3;
using Models::Upgrade::AccessoryType;
using Utility::MessageBus;

// The frame counts below, and the literal ones in the tests such as 40 and 48, are seconds times
// 64. A different step means recomputing all of them.
constexpr float c_dt = 1.0f / 64;
constexpr long c_landed = 32;   ///< frames after Play: 0.5 s
constexpr long c_risen = 96;    ///< 1.5 s
constexpr long c_judged = 160;  ///< 2.5 s
// With a black base, a channel above zero is itself the signal: RunLighting takes green or blue
// for a blink and red for a pulse.
const Rgba c_base{0, 0, 0, 1};  ///< tiles start black; blinks are green and blue, the best colour red
// Build writes this into the level document, and the rise checks add their expected height to its
// y.
const Vec3 c_platformStart{0, 5, 50};

using Testing::ExpectNear;
using Testing::FindIn;
using Testing::FindObject;

/// How a level is laid out for one case.
struct Layout {
    // The tests fill this with designated initializers, which must follow the declaration order,
    // so reordering the members can break calls that name several of them.
    int Tiles = 5;
    // Each of these adds 200 to the cut maximum of the judgement.
    int CutGates = 0;          ///< active cut gates in the level
    int SwitchedOffGates = 0;  ///< cut gates on switched-off objects
    // Setting one to false drops its entry from the stage's AccessoryMeshes. The model object
    // itself still stands on the platform.
    bool RingModel = true, NecklaceModel = true;
    bool NecklaceSpot = true;  ///< the necklace model has a first child
};

/// One judgement as it was published.
struct Shown {
    // This is the raw frame count at publication; Since turns it into frames after Play.
    long Frame = 0;
    Flow::ShowBonusEvent Event;
};

class DiamondBonusTest : public Testing::GameFixture {
protected:
    DiamondBonusTest() : GameFixture(c_dt) {
        Engine::RegisterRenderTypes();
        Engine::RegisterFxTypes();
        RegisterPickupTypes();
        for (COLOR c : {COLOR::BLUE, COLOR::RED, COLOR::GREEN}) palette.Colors.Add(c, Rgba{0.5f, 0.5f, 0.5f, 1});
        MessageBus::OnEvent<Flow::ShowBonusEvent>().Subscribe(
            [this](const Flow::ShowBonusEvent& e) { shown.push_back({Engine::Time::FrameCount(), e}); });
    }

    /// A level with cut gates, the gem on its body, and the stage read from a
    /// document as a level template has it: its camera, a stand, a platform carrying the two
    /// accessory models (each with the gem's spot as first child), and a row of
    /// switched-off tiles numbered from 1.
    void Build(const Layout& layout = {}) {
        if (level) scene.DestroyImmediate(*level);
        shown.clear();
        level = &scene.CreateObject("Level");
        for (int i = 0; i < layout.CutGates + layout.SwitchedOffGates; ++i) {
            auto& gate = scene.CreateObject("Cut" + std::to_string(i), level);
            gate.SetActive(i < layout.CutGates);
            gate.AddComponent<Models::Upgrade::CutUpgrade>();
        }
        BuildGem();

        Json meshes = Json::array();
        if (layout.RingModel) meshes.push_back({{"Key", "RING"}, {"Value", "@ring"}});
        if (layout.NecklaceModel) meshes.push_back({{"Key", "NECKLACE"}, {"Value", "@necklace"}});
        Json tiles = Json::array();
        for (int i = 0; i < layout.Tiles; ++i)
            tiles.push_back({{"name", "Tile" + std::to_string(i)},
                             {"active", false},
                             {"position", {0, 1.5f + 3.0f * static_cast<float>(i), 52}},
                             {"components",
                              {{{"type", "BonusTile"},
                                {"fields",
                                 {{"Mesh", "@mesh" + std::to_string(i)},
                                  {"_passColor", {0, 1, 0}},
                                  {"_passLerpColor", {0, 0, 1}},
                                  {"_bestColor", {1, 0, 0}}}}}}},
                             {"children",
                              {{{"name", "Mesh"},
                                {"id", "mesh" + std::to_string(i)},
                                {"components", {{{"type", "Renderer"}}}}}}}});
        Json necklace = {{"name", "Necklace"}, {"id", "necklace"}, {"active", false}};
        if (layout.NecklaceSpot) necklace["children"] = {{{"name", "Spot"}, {"position", {0, 2, 0}}}};
        const Json doc = {
            {"name", "Bonus"},
            {"components",
             {{{"type", "DiamondBonus"},
               {"fields",
                {{"OrderColor", "RED"},
                 {"OrderAccessory", "NECKLACE"},
                 {"AccessoryMeshes", meshes},
                 {"Stand", "@stand"},
                 {"Platform", "@platform"}}}}}},
            {"children",
             {{{"name", "Cam"}, {"components", {{{"type", "VirtualCamera"}, {"enabled", false}}}}},
              {{"name", "Stand"}, {"id", "stand"}, {"components", {{{"type", "Animator"}, {"enabled", false}}}}},
              {{"name", "Platform"},
               {"id", "platform"},
               {"position", {c_platformStart.x, c_platformStart.y, c_platformStart.z}},
               {"children",
                {{{"name", "Ring"},
                  {"id", "ring"},
                  {"active", false},
                  {"children", {{{"name", "Spot"}, {"position", {0, 1, 0}}}}}},
                 necklace}}},
              {{"name", "Row"}, {"children", tiles}}}}};
        stage = &Load(doc, "level.json", level);
        bonus = stage->GetComponent<Flow::DiamondBonus>();
        for (int i = 0; i < layout.Tiles; ++i) Tile(i).Init(i + 1, c_base);  // as the row's generator would
        Frames(1);  // the level's first frame
        gem->CutScore = 0.73f;
        gem->GemColor = COLOR::RED;
    }

    // The body stays switched off while it is put together and is switched on last, so its
    // components become active with the model and the palette already in place.
    void BuildGem() {
        body = &scene.CreateObject("Body", level);
        body->SetActive(false);
        body->GetTransform().SetPosition({1, 0, 40});
        gem = &body->AddComponent<Models::DiamondPlayer>();
        follower = &body->AddComponent<Engine::SplineFollower>();
        model = &scene.CreateObject("Gem", body);
        // The offset and the turn are deliberately not zero, so a zero position and an identity
        // rotation after the landing must come from the jump itself.
        model->GetTransform().SetLocalPosition({0, 0.5f, 0});
        model->GetTransform().SetLocalEulerAngles({0, 30, 0});
        model->AddComponent<Engine::Renderer>();
        gem->Gem = model;
        gem->ColorConstants = &palette;
        body->SetActive(true);
    }

    void Accessory(AccessoryType type) {
        Flow::SetAccessoryEvent ev;
        ev.Accessory = type;
        MessageBus::Publish(ev);
    }
    /// Plays the stage and runs `frames` frames; the frame count of Play is kept in `played`.
    void PlayFor(long frames) {
        played = Engine::Time::FrameCount();
        bonus->Play(*gem);
        RunTo(frames);
    }
    /// Runs until `frames` frames have passed since Play.
    void RunTo(long frames) {
        SteppedWorld::RunTo(played + frames);
    }
    long Since(long frame) const { return frame - played; }

    Engine::GameObject& Find(const std::string& path) const { return FindObject(*stage, path); }
    Engine::GameObject& Spot(const char* accessory) const { return Find(std::string("Platform/") + accessory + "/Spot"); }
    Flow::BonusTile& Tile(int i) const { return FindIn<Flow::BonusTile>(*stage, "Row/Tile" + std::to_string(i)); }
    static Rgba Colour(const Flow::BonusTile& tile) { return tile.Mesh->GetMaterial().GetColor("_BaseColor"); }
    Engine::Animator& StandAnimator() const { return FindIn<Engine::Animator>(*stage, "Stand"); }
    float PlatformY() const { return Find("Platform").GetTransform().Position().y; }

    /// Runs the whole presentation and gives the frame (after Play) at which each
    /// tile first left its base colour towards the pass colour, -1 for never, and
    /// the tiles that pulsed towards the best colour.
    struct Lighting {
        std::vector<long> BlinkFrames;
        // Indices count from 0 and ascend, and a tile appears once however many frames it pulsed,
        // so a single best tile compares equal to a one-element list.
        std::vector<int> Pulsing;
    };
    Lighting RunLighting(int tileCount) {
        Lighting seen{std::vector<long>(static_cast<size_t>(tileCount), -1), {}};
        played = Engine::Time::FrameCount();
        bonus->Play(*gem);
        std::vector<bool> pulsed(static_cast<size_t>(tileCount), false);
        for (long f = 1; f <= c_judged + 10; ++f) {
            Frames(1);
            for (int i = 0; i < tileCount; ++i) {
                const Rgba c = Colour(Tile(i));
                // Blink colours carry no red; the best colour is pure red.
                if (seen.BlinkFrames[static_cast<size_t>(i)] < 0 && (c.g > 0 || c.b > 0))
                    seen.BlinkFrames[static_cast<size_t>(i)] = f;
                if (c.r > 0) pulsed[static_cast<size_t>(i)] = true;
            }
        }
        for (int i = 0; i < tileCount; ++i)
            if (pulsed[static_cast<size_t>(i)]) seen.Pulsing.push_back(i);
        return seen;
    }

    /// Every line logged, as "level: text", so that a stray line shows in the failure.
    std::vector<std::string> Logged() const {
        std::vector<std::string> lines;
        for (const auto& line : log.Lines()) lines.push_back(std::string(Engine::ToString(line.Level)) + ": " + line.Text);
        return lines;
    }

    ColorConstants palette;
    Engine::GameObject* level = nullptr;
    Engine::GameObject* stage = nullptr;
    Flow::DiamondBonus* bonus = nullptr;
    Engine::GameObject* body = nullptr;
    Engine::GameObject* model = nullptr;
    Models::DiamondPlayer* gem = nullptr;
    Engine::SplineFollower* follower = nullptr;
    std::vector<Shown> shown;
    long played = 0;
};

// ---- the judgement ----------------------------------------------------------------------

TEST_F(DiamondBonusTest, TheJudgementMarksColourCutAndOrnamentAgainstTheOrder) {
    // The order is RED and NECKLACE.
    const struct {
        const char* Name;
        COLOR Color;
        float CutScore;
        int Gates, OffGates;
        // These are published in this order before Play; the last one is compared with the order.
        std::vector<AccessoryType> Received;
        // The cut is CutScore x 200 with the fraction dropped: 0.999 gives 199.8 and so 199, while
        // 1.6 gives 320. The maximum is 200 for each active gate, so two gates make 400.
        float ColorMark, Cut, Ornament, CutMax;
        // The total is the sum of the three marks: 0 + 320 + 0 for the wrong colour and accessory.
        int32_t Total;
    } cases[] = {
        {"as ordered, one gate", COLOR::RED, 0.73f, 1, 0, {AccessoryType::NECKLACE}, 100, 146, 200, 200, 446},
        {"the cut is truncated, not rounded", COLOR::RED, 0.999f, 1, 0, {AccessoryType::NECKLACE}, 100, 199, 200, 200,
         499},
        {"wrong colour and accessory, two gates", COLOR::BLUE, 1.6f, 2, 0, {AccessoryType::RING}, 0, 320, 0, 400,
         320},
        {"no cut gates: no cut maximum", COLOR::RED, 0, 0, 0, {AccessoryType::NECKLACE}, 100, 0, 200, 0, 300},
        {"switched-off gates do not count", COLOR::GREEN, 0.5f, 1, 2, {AccessoryType::NECKLACE}, 0, 100, 200, 200,
         300},
        {"the latest accessory is judged", COLOR::RED, 0.25f, 1, 0, {AccessoryType::NECKLACE, AccessoryType::RING},
         100, 50, 0, 200, 150},
        {"and the other way round", COLOR::RED, 0.25f, 1, 0, {AccessoryType::RING, AccessoryType::NECKLACE}, 100,
         50, 200, 200, 350},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Build({.CutGates = c.Gates, .SwitchedOffGates = c.OffGates});
        for (AccessoryType a : c.Received) Accessory(a);
        // Read when the judgement is made, not when the stage starts.
        gem->GemColor = COLOR::GREEN;
        // A stage that read the gem at Play would see these values and total 200 in the first
        // case, where 446 is expected.
        gem->CutScore = 0;
        played = Engine::Time::FrameCount();
        bonus->Play(*gem);
        RunTo(c_judged - 1);
        // The real values arrive one frame before the judgement, the latest moment at which they
        // can still count.
        gem->GemColor = c.Color;
        gem->CutScore = c.CutScore;
        // The extra 30 frames give a second, unwanted judgement the time to show up.
        RunTo(c_judged + 30);
        // This must be a fatal check, because shown[0] is read next.
        ASSERT_EQ(shown.size(), 1u);
        const Flow::ShowBonusEvent& e = shown[0].Event;
        // Exact comparison works here because the marks are whole numbers, which a float holds
        // without error.
        EXPECT_EQ(e.Color, c.ColorMark);
        EXPECT_EQ(e.ColorMax, 100);
        EXPECT_EQ(e.Cut, c.Cut);
        EXPECT_EQ(e.CutMax, c.CutMax);
        EXPECT_EQ(e.Ornament, c.Ornament);
        EXPECT_EQ(e.OrnamentMax, 200);
        EXPECT_EQ(e.Total, c.Total);
    }
}

// ---- the timeline ------------------------------------------------------------------------

TEST_F(DiamondBonusTest, TheGemJumpsOntoItsSpotTheTilesLightThePlatformRisesAndOneJudgementFollows) {
    Build();
    Accessory(AccessoryType::NECKLACE);
    gem->Carat = 3;
    const Vec3 before = model->GetTransform().Position();
    played = Engine::Time::FrameCount();
    bonus->Play(*gem);

    // The stage's camera, then off the track and onto the spot, where it stood.
    EXPECT_TRUE(FindIn<Engine::VirtualCamera>(*stage, "Cam").Enabled());
    EXPECT_FALSE(follower->Enabled());
    EXPECT_EQ(model->Parent(), &Spot("Necklace"));
    ExpectNear(model->GetTransform().Position(), before, 1e-4f, "the world pose is kept");
    const Vec3 from = model->GetTransform().LocalPosition();

    RunTo(c_landed / 2);
    // Out-quad travel at three quarters, and the hop of 0.01 at its top.
    ExpectNear(model->GetTransform().LocalPosition(), from * 0.25f + Vec3(0, 0.01f, 0), 1e-4f, "mid-jump");
    RunTo(c_landed - 1);
    EXPECT_NE(model->GetTransform().LocalPosition(), Vec3(0, 0, 0));
    EXPECT_FALSE(StandAnimator().Enabled());
    EXPECT_EQ(Colour(Tile(0)), c_base);

    RunTo(c_landed);
    EXPECT_EQ(model->GetTransform().LocalPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(model->GetTransform().LocalRotation(), Engine::c_identity) << "upright in its place";
    EXPECT_TRUE(StandAnimator().Enabled());
    EXPECT_NE(Colour(Tile(0)), c_base) << "the first tile lights up on landing";
    EXPECT_EQ(Colour(Tile(1)), c_base);
    EXPECT_EQ(PlatformY(), c_platformStart.y) << "the platform starts with the next frame";

    RunTo(c_landed + 8);
    EXPECT_NE(Colour(Tile(1)), c_base);
    EXPECT_EQ(Colour(Tile(2)), c_base);

    RunTo(c_risen - 1);
    EXPECT_LT(PlatformY(), c_platformStart.y + 10.5f);
    EXPECT_GT(PlatformY(), c_platformStart.y + 10);
    RunTo(c_risen);
    EXPECT_NEAR(PlatformY(), c_platformStart.y + 10.5f, 1e-5f) << "3 x 3 + 1.5 units in 1 s";
    ExpectNear(model->GetTransform().Position(), Spot("Necklace").GetTransform().Position(), 1e-5f,
               "the gem rides up on its spot");
    EXPECT_EQ(Colour(Tile(3)), c_base) << "the best tile pulses from the next frame";
    RunTo(c_risen + 1);
    EXPECT_GT(Colour(Tile(3)).r, 0);

    RunTo(c_judged - 1);
    EXPECT_TRUE(shown.empty());
    RunTo(c_judged);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Since(shown[0].Frame), c_judged) << "1 s after the best tile";
    EXPECT_EQ(shown[0].Event.Total, 446);
    RunTo(c_judged + 300);
    EXPECT_EQ(shown.size(), 1u) << "published once";
    EXPECT_NEAR(PlatformY(), c_platformStart.y + 10.5f, 1e-5f) << "and it rises no further";
    EXPECT_EQ(Logged(), std::vector<std::string>{});
}

TEST_F(DiamondBonusTest, PlayedInTheMiddleOfAFrameTheStageCountsItsTimesFromThatFrame) {
    // The finish line reaches the stage inside a frame, not between two: the 0.5 s
    // jump, the 1 s rise and the 1 s wait still land, rise and judge on their frames.
    Build();
    Accessory(AccessoryType::NECKLACE);
    gem->Carat = 3;
    InNextFixedStep([this] {
        played = Now();
        bonus->Play(*gem);
    });
    Frames(1);
    ASSERT_EQ(played, Now()) << "played during the frame just run";
    RunTo(c_landed - 1);
    EXPECT_NE(model->GetTransform().LocalPosition(), Vec3(0, 0, 0));
    RunTo(c_landed);
    EXPECT_EQ(model->GetTransform().LocalPosition(), Vec3(0, 0, 0));
    RunTo(c_risen - 1);
    EXPECT_LT(PlatformY(), c_platformStart.y + 10.5f);
    RunTo(c_risen);
    EXPECT_NEAR(PlatformY(), c_platformStart.y + 10.5f, 1e-5f);
    RunTo(c_judged - 1);
    EXPECT_TRUE(shown.empty());
    RunTo(c_judged);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Since(shown[0].Frame), c_judged);
}

// Tile i blinks at frame 32 + 8 x i as long as i is below the carat count. The best tile is the
// one whose index equals the carat count, or the last one when the row is too short.
TEST_F(DiamondBonusTest, TilesBelowTheCaratCountBlinkAndTheOneAtItIsTheBest) {
    const struct {
        int Carat, Tiles;
        std::vector<long> BlinkFrames;  ///< per tile, after Play; -1: never
        int Best;
        // The rise is 3 x carat + 1.5 and follows the carats, not the best tile: seven carats over
        // five tiles still rise 22.5.
        float Rise;
        // Five carats on five tiles already warn, since the row ends at index 4 and has no tile 5.
        bool Warned;
    } cases[] = {
        {0, 3, {-1, -1, -1}, 0, 1.5f, false},
        {3, 5, {32, 40, 48, -1, -1}, 3, 10.5f, false},
        // Beyond the row: all of it lights, the last tile is the best, and the sale still comes.
        {7, 5, {32, 40, 48, 56, 64}, 4, 22.5f, true},
        {5, 5, {32, 40, 48, 56, 64}, 4, 16.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("carat " + std::to_string(c.Carat) + ", tiles " + std::to_string(c.Tiles));
        // The log lives as long as the fixture, so it is cleared before Build, and lines logged
        // while building count for this case too.
        log.Clear();
        Build({.Tiles = c.Tiles});
        Accessory(AccessoryType::RING);
        gem->Carat = c.Carat;
        const Lighting seen = RunLighting(c.Tiles);
        EXPECT_EQ(seen.BlinkFrames, c.BlinkFrames);
        // When the row is too short, the last tile both blinks and pulses; the two are told apart
        // because blinks carry no red.
        EXPECT_EQ(seen.Pulsing, std::vector<int>{c.Best});
        EXPECT_NEAR(PlatformY(), c_platformStart.y + c.Rise, 1e-5f);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(Since(shown[0].Frame), c_judged);
        const std::string warning = "The gem has " + std::to_string(c.Carat) + " carats but the bonus row only " +
                                    std::to_string(c.Tiles) + " tiles; tile " + std::to_string(c.Best) +
                                    " is the best one.";
        EXPECT_EQ(log.Contains(LogLevel::Warning, warning), c.Warned);
        // The check above looks for the text, and this one makes sure that nothing else was logged
        // beside it.
        EXPECT_EQ(Logged().size(), c.Warned ? 1u : 0u) << ::testing::PrintToString(Logged());
    }
}

// ---- the accessory -----------------------------------------------------------------------

TEST_F(DiamondBonusTest, AnAccessoryShowsItsModelAndWakesEveryTileTowardsThePlatform) {
    Build({.Tiles = 3});
    EXPECT_FALSE(Find("Row/Tile0").ActiveSelf());
    // The stage gathers its tiles when an accessory arrives, so before that the list is empty.
    EXPECT_TRUE(bonus->Tiles().empty());

    Accessory(AccessoryType::RING);
    EXPECT_TRUE(Find("Platform/Ring").ActiveSelf());
    EXPECT_FALSE(Find("Platform/Necklace").ActiveSelf());
    EXPECT_EQ(bonus->Place(), &Spot("Ring"));
    EXPECT_EQ(bonus->ReceivedAccessory(), AccessoryType::RING);
    ASSERT_EQ(bonus->Tiles().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Flow::BonusTile& tile = *bonus->Tiles()[static_cast<size_t>(i)];
        // Addresses are compared, so the list must hold the row's own tiles and in the same order.
        EXPECT_EQ(&tile, &Tile(i)) << "in the row's order";
        EXPECT_TRUE(tile.Owner().ActiveSelf());
        EXPECT_TRUE(tile.IsActive());
        EXPECT_EQ(tile.Target(), &Find("Platform"));
    }

    // A second accessory: both models stay up, the gem sits on the latest one.
    Accessory(AccessoryType::NECKLACE);
    EXPECT_TRUE(Find("Platform/Ring").ActiveSelf());
    EXPECT_TRUE(Find("Platform/Necklace").ActiveSelf());
    // The second event must not add the row again, which would make six.
    EXPECT_EQ(bonus->Tiles().size(), 3u);
    PlayFor(c_landed);
    EXPECT_EQ(model->Parent(), &Spot("Necklace"));
    ExpectNear(model->GetTransform().Position(), Spot("Necklace").GetTransform().Position(), 1e-5f);
    RunTo(c_judged);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Event.Ornament, 200);
    EXPECT_EQ(Logged(), std::vector<std::string>{});
}

// ---- a level that lacks what the stage expects -------------------------------------------

TEST_F(DiamondBonusTest, WithoutAnAccessoryTheGemIsJudgedWithoutAnOrnament) {
    Build({.Tiles = 5});
    // The assumed accessory now matches the order, so a plain comparison would score 200. The zero
    // expected below requires the stage to know that no event has come.
    bonus->OrderAccessory = AccessoryType::RING;  // the accessory the stage assumes before any event
    gem->Carat = 2;
    const Lighting seen = RunLighting(5);
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"The gem reached the bonus without an accessory; its ornament scores nothing."});
    EXPECT_EQ(model->Parent(), body) << "no model to sit on: the gem stays with the body";
    EXPECT_FALSE(follower->Enabled());
    EXPECT_TRUE(StandAnimator().Enabled());
    // The timeline does not depend on the jump: with no spot to land on, the first tile still
    // waits until frame 32.
    EXPECT_EQ(seen.BlinkFrames, (std::vector<long>{32, 40, -1, -1, -1})) << "the tiles still light on time";
    EXPECT_EQ(seen.Pulsing, std::vector<int>{2});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Since(shown[0].Frame), c_judged);
    EXPECT_EQ(shown[0].Event.Ornament, 0);
    EXPECT_EQ(shown[0].Event.Total, 100 + 146);
}

TEST_F(DiamondBonusTest, AnAccessoryWithoutAModelOrSpotIsReportedAndTheJudgementStillComes) {
    const struct {
        const char* Name;
        Layout Level;
        AccessoryType Received;
        const char* Error;
        // When this is false nothing is asserted about the necklace model.
        bool ModelShown;
        // The ornament is judged by the accessory received, not by its model: a necklace that
        // cannot be shown still matches the order and scores 200.
        float Ornament;
    } cases[] = {
        {"no model", {.NecklaceModel = false}, AccessoryType::NECKLACE,
         "The diamond bonus has no model for the NECKLACE accessory!", false, 200},
        {"no entry for the bracelet", {}, AccessoryType::BRACELET,
         "The diamond bonus has no model for the BRACELET accessory!", false, 0},
        {"a model without a spot", {.NecklaceSpot = false}, AccessoryType::NECKLACE,
         "The NECKLACE model of the diamond bonus has no spot for the gem!", true, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        log.Clear();
        Build(c.Level);
        Accessory(AccessoryType::RING);  // an earlier model the gem must not be left on
        Accessory(c.Received);
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{c.Error});
        if (c.ModelShown) {
            EXPECT_TRUE(Find("Platform/Necklace").ActiveSelf());
        }
        // The failed accessory clears the spot that the ring had set, so the gem is not seated on
        // an outdated model.
        EXPECT_EQ(bonus->Place(), nullptr);
        EXPECT_EQ(bonus->Tiles().size(), 5u);
        gem->Carat = 1;
        PlayFor(c_judged);
        EXPECT_EQ(model->Parent(), body);
        EXPECT_TRUE(StandAnimator().Enabled());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(Since(shown[0].Frame), c_judged);
        EXPECT_EQ(shown[0].Event.Ornament, c.Ornament);
        // The problem is reported once, when the accessory arrives, and Play adds no line of its
        // own.
        EXPECT_EQ(Logged().size(), 1u) << ::testing::PrintToString(Logged());
    }
}

TEST_F(DiamondBonusTest, AStageWithoutTilesOrPlatformStillJudgesOnTime) {
    Build({.Tiles = 0});
    Accessory(AccessoryType::NECKLACE);
    // The platform is taken away after the accessory has been handled, so the error expected below
    // comes from the attempt to raise it.
    bonus->Platform = nullptr;
    gem->Carat = 2;
    PlayFor(c_judged);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Since(shown[0].Frame), c_judged);
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"The diamond bonus has no platform to raise!"});
    // An empty row has its own warning, which replaces the one about having more carats than
    // tiles.
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"The bonus stage has no tiles; no tile is the best one."});
}

TEST_F(DiamondBonusTest, ALevelDestroyedDuringThePresentationPublishesNothing) {
    // The three moments are frames 16, 36 and 106: in mid-jump, while the tiles light and the
    // platform rises, and in the wait between the best tile and the judgement.
    for (long at : {c_landed / 2, c_landed + 4, c_risen + 10}) {
        SCOPED_TRACE("destroyed " + std::to_string(at) + " frames after Play");
        Build();
        Accessory(AccessoryType::NECKLACE);
        gem->Carat = 3;
        PlayFor(at);
        scene.DestroyImmediate(*level);
        // The pointer is cleared so that Build in the next round does not destroy the level a
        // second time.
        level = nullptr;
        // Stepping on past frame 160 gives any step still pending from the destroyed stage the
        // chance to run. RunTo uses just the world, so it works without a level.
        RunTo(c_judged + 10);
        EXPECT_TRUE(shown.empty());
    }
}

TEST_F(DiamondBonusTest, OnlyTheGemCanBePresented) {
    Build();
    Accessory(AccessoryType::NECKLACE);
    // This body is a valid argument for Play but not a DiamondPlayer, so it has no colour, cut or
    // carats to present.
    auto& other = scene.CreateObject("Other", level).AddComponent<Models::StandInBody>();
    played = Engine::Time::FrameCount();
    bonus->Play(other);
    // The stage counts as playing even though it refuses the body, and no judgement follows.
    EXPECT_TRUE(bonus->IsPlaying());
    RunTo(c_judged + 10);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"The diamond bonus can only present the gem!"});
}

}  // namespace
