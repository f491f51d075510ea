// The finishing gates, frame by frame: what each asks of the runner and when, what
// it does to the gem, and how the base arms it. The gem is built in code; the gates
// are read from documents, so their fields are checked under their names.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ColorConstants.h"
#include "Control/ControlEvents.h"
#include "GameFixture.h"
#include "Models/DiamondPlayer.h"
#include "Models/Upgrade/CrushUpgrade.h"
#include "Models/Upgrade/GateTypes.h"
#include "Models/Upgrade/GlowUpgrade.h"
#include "Models/Upgrade/PolishUpgrade.h"
#include "Models/Upgrade/PoolUpgrade.h"
#include "Models/Upgrade/UpgradeBase.h"
#include "Utility/MessageBus.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/fx/Animator.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/Haptics.h"
#include "engine/fx/ImpulseSource.h"
#include "engine/fx/ImpulseSystem.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"
#include "engine/template/TemplateReader.h"

namespace {

using namespace Vorel;
using Engine::HapticStrength;
using Engine::Json;
using Engine::Vec3;
using Models::Upgrade::UpgradeBase;
using Utility::MessageBus;

using Testing::ComponentOf;
using Testing::FindIn;
using Testing::FindObject;

/// A request to the runner as it was published.
struct Request {
    long Frame = 0;  ///< frame count when it was published
    std::string Kind;  ///< "speed" or "lock"
    float A = 0;       ///< Modifier, or XPos
    float B = 0;       ///< SteerModifier, or Lock as 0/1
};

// Base of the gate fixtures. A test sends a gate its contacts by hand and steps frames; the two
// subscriptions in the constructor append what gets published to requests, so order, frame and
// values can be compared afterwards. The later figures build on the state left here: Score 300,
// emission 0.5 and a holder at height 2.
class GatesTest : public Testing::GameFixture {
protected:
    GatesTest() {
        // The gate documents name their components by type string, so the types are registered
        // before a test loads one.
        Engine::RegisterFxTypes();
        Models::Upgrade::RegisterGateTypes();
        palette.Colors.Add(COLOR::BLUE, Engine::Rgba{0, 0, 1, 1});
        BuildGem();
        // Both kinds of request go into one list in the order of publication, so a test can check
        // that a speed request comes ahead of a lock. The frame count is taken inside the handler
        // and therefore tells when the request was made, not when the test looked at it.
        MessageBus::OnEvent<Control::SpeedModifierEvent>().Subscribe([this](const Control::SpeedModifierEvent& e) {
            requests.push_back({Engine::Time::FrameCount(), "speed", e.Modifier, e.SteerModifier});
        });
        MessageBus::OnEvent<Control::LockPositionEvent>().Subscribe([this](const Control::LockPositionEvent& e) {
            requests.push_back({Engine::Time::FrameCount(), "lock", e.XPos, e.Lock ? 1.0f : 0.0f});
        });
        Frames(1);  // the gem's first frame: Score 300, emission 0.5
        // The counts are read through static calls and not from an object of this fixture, so they
        // are zeroed here and a test can expect absolute numbers.
        Engine::Haptics::ResetCounts();
    }

    void BuildGem() {
        body = &scene.CreateObject("Body");
        // The body stays inactive until the player's references and the collider are in place and
        // is switched on last, so the player does not go live half wired.
        body->SetActive(false);
        gem = &body->AddComponent<Models::DiamondPlayer>();
        holder = &scene.CreateObject("GemParent", body);
        // The body is left at the origin, so the holder's local and world positions agree. The
        // height of 2 is where the pools start from and must return to.
        holder->GetTransform().SetPosition({0.5f, 2, 4});
        auto& model = scene.CreateObject("Gem", holder);
        model.AddComponent<Engine::Renderer>();
        gem->ColorConstants = &palette;
        gem->GemParent = holder;
        gem->Gem = &model;
        gem->Sparkle = Effect("Sparkle");
        gem->WaterParticle = Effect("Water");
        gem->Bubbles = Effect("Bubbles");
        gemCollider = &body->AddComponent<Engine::Collider>();
        body->SetActive(true);
    }
    // The effects start switched off, so finding one active later proves that a gate turned it on.
    // They hang under the body and go with it when a test destroys the gem.
    Engine::GameObject* Effect(const char* name) {
        auto& o = scene.CreateObject(name, body);
        o.SetActive(false);
        return &o;
    }

    /// Builds a gate tree from a document, as a level template would.
    Engine::GameObject& Load(const Json& doc, Engine::GameObject* parent = nullptr) {
        return GameFixture::Load(doc, "gates.json", parent);
    }
    template <class T>
    T& LoadGate(const std::string& type, Json fields, Json children = Json::array(),
                Engine::GameObject* parent = nullptr) {
        // The gate sits on the root at (1.5, 0, 10), relative to the parent if there is one. The
        // braces around the component make an array holding a single object, so further components
        // would be added as siblings inside the outer pair.
        auto& root = Load({{"name", type},
                           {"position", {1.5f, 0, 10}},
                           {"components", {{{"type", type}, {"fields", std::move(fields)}}}},
                           {"children", std::move(children)}},
                          parent);
        return ComponentOf<T>(root);
    }

    // The engine hands contacts to the component; so do the tests, between frames.
    void Enter(UpgradeBase& gate) { static_cast<Engine::Component&>(gate).OnTriggerEnter(*gemCollider); }
    void Exit(UpgradeBase& gate) { static_cast<Engine::Component&>(gate).OnTriggerExit(*gemCollider); }
    float HolderY() const { return holder->GetTransform().Position().y; }
    int Score() const { return gem->Score.Value(); }

    ColorConstants palette;
    Engine::GameObject* body = nullptr;
    Engine::GameObject* holder = nullptr;
    Models::DiamondPlayer* gem = nullptr;
    Engine::Collider* gemCollider = nullptr;
    std::vector<Request> requests;
};

// Frame and kind must match exactly, while the two values get the float tolerance. These are
// expectations that let the test run on, so a caller asserts the size of requests before it
// indexes into it.
void ExpectRequest(const Request& r, long frame, const std::string& kind, float a, float b) {
    EXPECT_EQ(r.Frame, frame) << kind;
    EXPECT_EQ(r.Kind, kind);
    EXPECT_FLOAT_EQ(r.A, a) << kind;
    EXPECT_FLOAT_EQ(r.B, b) << kind;
}

// ---- polish ---------------------------------------------------------------------

class PolishTest : public GatesTest {
protected:
    Models::Upgrade::PolishUpgrade& Gate() {
        // Under a track moved sideways, so the lane is the gate's local x and not its world x.
        auto& track = scene.CreateObject("Track");
        // With the track at x 3, the gate's local x of 1.5 becomes 4.5 in the world, which makes
        // the two impossible to confuse in the lock request.
        track.GetTransform().SetPosition({3, 0, 0});
        return LoadGate<Models::Upgrade::PolishUpgrade>(
            "PolishUpgrade", {{"Value", 20}, {"Particles", {"@sparks", "@steam"}}, {"Top", "@top"}},
            Json::array({{{"name", "Sparks"}, {"id", "sparks"}, {"active", false}},
                         {{"name", "Steam"}, {"id", "steam"}, {"active", false}},
                         {{"name", "Top"}, {"id", "top"}, {"position", {0.2f, 0, 0.3f}}}}),
            &track);
    }
    // Reads the local height, and needs Top to be linked, since the pointer is used without a
    // check.
    float TopY(Models::Upgrade::PolishUpgrade& gate) { return gate.Top.TryGet()->GetTransform().LocalPosition().y; }
    bool ParticlesOn(Models::Upgrade::PolishUpgrade& gate) {
        return std::all_of(gate.Particles.begin(), gate.Particles.end(), [](auto& p) { return p->ActiveSelf(); });
    }
    // This is not the opposite of ParticlesOn: with one effect on and the other off both return
    // false, so a half switched station fails either check. An empty list would pass both, which
    // is why the document links two effects.
    bool ParticlesOff(Models::Upgrade::PolishUpgrade& gate) {
        return std::none_of(gate.Particles.begin(), gate.Particles.end(), [](auto& p) { return p->ActiveSelf(); });
    }
};

TEST_F(PolishTest, EntrySlowsAndPinsTheRunnerLowersTheHeadAndRaisesTheGem) {
    auto& gate = Gate();
    const long entered = Now();
    Enter(gate);
    // An assertion and not an expectation, because the next lines index both entries.
    ASSERT_EQ(requests.size(), 2u);
    ExpectRequest(requests[0], entered, "speed", 0.5f, 1);
    ExpectRequest(requests[1], entered, "lock", 1.5f, 1);  // local x, not the world's 4.5
    EXPECT_TRUE(ParticlesOn(gate));
    // The score is paid on entry, before another frame runs: 300 + 20.
    EXPECT_EQ(Score(), 320);
    // Emission is the level the gem is heading for and jumps from 0.5 to 1 at once. The material's
    // _Emission follows over time and is checked further down.
    EXPECT_EQ(gem->Emission, 1.0f);

    // The frame step is a sixtieth of a second, so 0.5 s is 30 frames. Stopping at 29 and then
    // adding one pins the end of the move to a single frame; the other timings in these tests are
    // bracketed the same way.
    Frames(29);
    EXPECT_LT(TopY(gate), 0.6f);
    Frames(1);  // 0.5 s
    EXPECT_EQ(TopY(gate), 0.6f);
    EXPECT_EQ(gate.Top->GetTransform().LocalPosition(), (Vec3{0.2f, 0.6f, 0.3f}));  // only the height moves
    Frames(30);  // the emission rises over 1 s
    EXPECT_EQ(gem->Material()->GetFloat("_Emission"), 1.0f);
}

TEST_F(PolishTest, TheGemBuzzesEveryFrameOfItsStayAndExitUndoesTheStation) {
    auto& gate = Gate();
    Enter(gate);
    Frames(120);  // 2 s inside
    // 2 s at 60 frames a second with one buzz in each frame. The entry itself adds none, or the
    // count would be 121.
    EXPECT_EQ(Engine::Haptics::Count(HapticStrength::Medium), 120);
    requests.clear();
    const long left = Now();
    Exit(gate);
    ASSERT_EQ(requests.size(), 2u);
    ExpectRequest(requests[0], left, "speed", 1, 1);
    // The release carries an XPos of 0 along with Lock off, so the lane from the entry is not
    // repeated.
    ExpectRequest(requests[1], left, "lock", 0, 0);
    EXPECT_TRUE(ParticlesOff(gate));
    Frames(30);
    EXPECT_EQ(TopY(gate), 0.0f);
    EXPECT_EQ(Engine::Haptics::Count(HapticStrength::Medium), 120);  // no buzz once out
    EXPECT_EQ(Score(), 320);  // once per pass, however long the stay
}

TEST_F(PolishTest, ASecondPolishAddsValueAgainButCapsTheEmissionAtOne) {
    auto& gate = Gate();
    Enter(gate);
    // The second entry comes 20 frames after the first, while a one-second emission rise would
    // still be under way. The 60 frames at the end leave time for a rise started by either entry.
    Frames(10);
    Exit(gate);
    Frames(10);
    Enter(gate);
    // Two passes at 20 each on top of 300. The emission reached 1 on the first pass, so the second
    // has nothing left to add.
    EXPECT_EQ(Score(), 340);
    EXPECT_EQ(gem->Emission, 1.0f);
    Frames(60);
    EXPECT_EQ(gem->Material()->GetFloat("_Emission"), 1.0f);
}

// ---- glow -----------------------------------------------------------------------

class GlowTest : public GatesTest {
protected:
    // Pos lies one above the gate, which puts the carry's target at (1.5, 1, 10) in the world. The
    // Station child holds an Animator that declares the polish trigger, so a test can count how
    // often the gate fires it.
    Models::Upgrade::GlowUpgrade& Gate() {
        return LoadGate<Models::Upgrade::GlowUpgrade>(
            "GlowUpgrade", {{"Value", 50}, {"Pos", "@pos"}},
            Json::array({{{"name", "Pos"}, {"id", "pos"}, {"position", {0, 1, 0}}},
                         {{"name", "Station"},
                          {"components",
                           {{{"type", "Animator"},
                             {"fields", {{"Parameters", {{{"Name", "polish"}, {"Kind", "Trigger"}}}}}}}}}}}));
    }
    Engine::Animator& Station(Models::Upgrade::GlowUpgrade& gate) {
        return FindIn<Engine::Animator>(gate.Owner(), "Station");
    }
};

TEST_F(GlowTest, TheGemIsCarriedInSparklesAndIsPutBackAfterASecond) {
    auto& gate = Gate();
    // Kept in local space, because the sequence has to put the holder back under its parent
    // exactly where it was before the carry.
    const Vec3 home = holder->GetTransform().LocalPosition();
    const long entered = Now();
    Enter(gate);
    ASSERT_EQ(requests.size(), 1u);
    ExpectRequest(requests[0], entered, "speed", 0, 0);  // stopped, and no steering either
    EXPECT_EQ(Station(gate).TriggerCount("polish"), 1);
    Exit(gate);  // an early exit changes nothing of the sequence

    // The sequence has two legs: a carry of 0.25 s, or 15 frames, then a hold of 1 s, or 60
    // frames. The spot, the sparkle and the buzz belong to the end of the first leg, the speed,
    // the score and the way home to the end of the second, at frame 75.
    Frames(14);
    EXPECT_FALSE(gem->Sparkle->ActiveSelf());
    Frames(1);  // 0.25 s: at the spot
    EXPECT_EQ(holder->GetTransform().Position(), (Vec3{1.5f, 1, 10}));
    EXPECT_TRUE(gem->Sparkle->ActiveSelf());
    EXPECT_EQ(Engine::Haptics::Count(HapticStrength::Medium), 1);
    // Value is not paid at the entry or at the spot, only when the runner is let go, where 300 +
    // 50 makes 350.
    EXPECT_EQ(Score(), 300);

    Frames(59);
    EXPECT_EQ(requests.size(), 1u);
    Frames(1);  // 1.25 s after entry
    ASSERT_EQ(requests.size(), 2u);
    ExpectRequest(requests[1], entered + 75, "speed", 1, 1);
    EXPECT_EQ(Score(), 350);
    EXPECT_EQ(holder->GetTransform().LocalPosition(), home);
    Frames(60);
    EXPECT_TRUE(gem->Sparkle->ActiveSelf());  // nobody switches the sparkle off
}

TEST_F(GlowTest, EnteredInsideAFrameTheCarryAndTheHoldCountFromThatFrame) {
    // The physics reports the entry during a frame's fixed step: the 0.25 s carry still
    // ends 15 frames later and the runner is let go 75 frames after it was stopped.
    auto& gate = Gate();
    // The entry is queued for the coming frame's fixed step instead of being made between frames,
    // so the frame that handles it is also the one its timers are created in.
    InNextFixedStep([this, &gate] { Enter(gate); });
    Frames(1);
    // Read after the frame has run, so it names the frame in which the entry happened. The checks
    // below then use absolute frame numbers, which keeps that frame from being counted twice.
    const long entered = Now();
    ASSERT_EQ(requests.size(), 1u);
    ExpectRequest(requests[0], entered, "speed", 0, 0);
    RunTo(entered + 14);
    EXPECT_FALSE(gem->Sparkle->ActiveSelf());
    RunTo(entered + 15);
    EXPECT_TRUE(gem->Sparkle->ActiveSelf());
    EXPECT_EQ(holder->GetTransform().Position(), (Vec3{1.5f, 1, 10}));
    RunTo(entered + 74);
    EXPECT_EQ(requests.size(), 1u);
    RunTo(entered + 75);
    ASSERT_EQ(requests.size(), 2u);
    ExpectRequest(requests[1], entered + 75, "speed", 1, 1);
}

TEST_F(GlowTest, TheGlowRunsOncePerGate) {
    auto& gate = Gate();
    Enter(gate);
    // Past the 75 frames of the full sequence, so the first glow is finished before the gem leaves
    // and comes back.
    Frames(80);
    Exit(gate);
    requests.clear();
    Enter(gate);
    EXPECT_FALSE(gate.IsArmed());  // still disarmed, so the exit resets it
    // As long as the first run had, so a second sequence would have shown both of its requests and
    // another 50 points by now.
    Frames(80);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(Score(), 350);
    EXPECT_EQ(Station(gate).TriggerCount("polish"), 1);
    Exit(gate);
    EXPECT_TRUE(gate.IsArmed());
}

TEST_F(GlowTest, TheRunGoesOnWhenTheGateGoesAndNothingBreaksWhenTheGemGoes) {
    struct Case {
        const char* name;
        bool dropGem;
        int dropAfter;  ///< frames after entry
        bool resumes;   ///< the full-speed request still comes
    } cases[] = {
        {"gate gone while holding", false, 30, true},
        {"gem gone while carried", true, 5, false},  // the carry was the gem's: nothing follows
        {"gem gone while holding", true, 30, true},  // the timer still restarts the runner
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A round may destroy the body, so each one builds a fresh gem. This also points body,
        // gem, holder and gemCollider at the new objects and starts the score at 300 again.
        BuildGem();
        Frames(1);
        requests.clear();
        auto& gate = Gate();
        Enter(gate);
        // The carry ends at frame 15 and the hold at frame 75, so 5 falls within the carry and 30
        // within the hold.
        Frames(c.dropAfter);
        // Destroying the body takes the holder and the effects along, since they are its children.
        // Destroying the gate's owner removes the gate and its Pos but leaves the gem.
        scene.DestroyImmediate(c.dropGem ? *body : gate.Owner());
        Frames(80);
        // The entry's stop is counted in both numbers: 1 means the runner was stopped and nothing
        // followed, 2 that the full-speed request came as well.
        EXPECT_EQ(requests.size(), c.resumes ? 2u : 1u);
        // The score is read through gem, which may be used only while the body still exists.
        if (!c.dropGem) {
            EXPECT_EQ(Score(), 350);  // the gate's Value still reaches the gem
        }
    }
}

TEST_F(GlowTest, AStationWithoutItsSpotDoesNotStopTheRunner) {
    auto& gate = LoadGate<Models::Upgrade::GlowUpgrade>("GlowUpgrade", {{"Value", 50}});
    // The holder is there but the document names no Pos. The gate has to find this out before it
    // publishes anything, because a stop without a carry behind it would have nothing to end it.
    // Waiting 90 frames covers the 75 a working gate would take.
    Enter(gate);
    Frames(90);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(Score(), 300);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "GlowUpgrade: the glow gate needs the gem's holder and its Pos"));
}

// ---- pool, mud, water -----------------------------------------------------------

class PoolTest : public GatesTest {};

TEST_F(PoolTest, PoolAndMudSinkBobAndRiseBackWithoutScoring) {
    for (const char* type : {"PoolUpgrade", "MudUpgrade"}) {
        SCOPED_TRACE(type);
        // The second round starts from the same height as the first, whatever the first left
        // behind.
        holder->GetTransform().SetPosition({0.5f, 2, 4});
        requests.clear();
        // The mud gate is fetched as a PoolUpgrade and held to the same figures. A YOffset of 1
        // takes the holder from height 2 down to 1.
        auto& gate = LoadGate<Models::Upgrade::PoolUpgrade>(type, {{"Value", 40}, {"YOffset", 1}});
        const long entered = Now();
        Enter(gate);
        ASSERT_EQ(requests.size(), 1u);
        ExpectRequest(requests[0], entered, "speed", 0.5f, 1);

        Frames(59);
        EXPECT_GT(HolderY(), 1);
        Frames(1);  // 1 s
        EXPECT_EQ(HolderY(), 1);
        // Both extremes start at the sunk height. Over the next two seconds the bob has to reach
        // 0.75 and come back to 1, so it swings below the sunk height and not around it.
        float low = 1, high = 1;
        for (int i = 0; i < 120; ++i) {
            Frames(1);
            low = std::min(low, HolderY());
            high = std::max(high, HolderY());
        }
        EXPECT_NEAR(low, 0.75f, 1e-5f);
        EXPECT_NEAR(high, 1, 1e-5f);
        // The odd number stops the bob away from a clean end of its swing, so the rise has to
        // start from an in-between height and still arrive at exactly 2.
        Frames(17);  // somewhere in the swing
        const Vec3 side = holder->GetTransform().Position();
        EXPECT_EQ(side.x, 0.5f);  // only the height moves
        EXPECT_EQ(side.z, 4);

        const long left = Now();
        Exit(gate);
        EXPECT_EQ(requests.size(), 1u);
        Frames(59);
        EXPECT_LT(HolderY(), 2);
        EXPECT_EQ(requests.size(), 1u);  // full speed only once it is up
        Frames(1);
        EXPECT_EQ(HolderY(), 2);
        ASSERT_EQ(requests.size(), 2u);
        ExpectRequest(requests[1], left + 60, "speed", 1, 1);
        // A bob that had survived the exit would move the holder within this second. Value is 40
        // here, yet the score stays at 300.
        Frames(60);
        EXPECT_EQ(HolderY(), 2);  // the bob is gone
        EXPECT_EQ(Score(), 300);
    }
}

TEST_F(PoolTest, AGemLeavingMidSinkRisesFromWhereItWas) {
    auto& gate = LoadGate<Models::Upgrade::PoolUpgrade>("PoolUpgrade", {{"YOffset", 1}});
    Enter(gate);
    // A third of the way through the 60-frame sink, so the height lies strictly between 2 and 1.
    Frames(20);
    const float reached = HolderY();
    ASSERT_LT(reached, 2);
    ASSERT_GT(reached, 1);
    Exit(gate);
    Frames(1);
    EXPECT_GT(HolderY(), reached);  // the sink stopped at once
    // One frame of the rise has already run, and 1 + 59 = 60. The rise takes its full second even
    // from a shallow depth; it is not shortened to the distance left.
    EXPECT_EQ(FramesUntil([&] { return HolderY() == 2; }), 59);
    // The interrupted sink had 40 frames to go. A bob still waiting for it to end would start
    // inside these 120 frames.
    Frames(120);
    EXPECT_EQ(HolderY(), 2);  // no bob starts later
}

TEST_F(PoolTest, WaterCleansTheGemAndLeavesBubbles) {
    auto& gate = LoadGate<Models::Upgrade::PoolUpgrade>("WaterUpgrade", {{"Value", 40}, {"YOffset", 1}});
    Enter(gate);
    ASSERT_EQ(requests.size(), 1u);  // the pool's dip comes first
    EXPECT_EQ(Score(), 340);
    EXPECT_EQ(gem->Emission, 1.0f);
    Frames(5);
    EXPECT_FALSE(gem->WaterParticle->ActiveSelf());
    Frames(1);  // 0.1 s
    EXPECT_TRUE(gem->WaterParticle->ActiveSelf());
    // Counted from the entry this is 5 + 1 + 54 = 60 frames, so the effect's delay of 0.1 s does
    // not hold up the sink.
    EXPECT_EQ(FramesUntil([&] { return HolderY() == 1; }), 54);  // the sink as in any pool

    // At this point 60 of the 300 frames have passed. An even rise from 0.5 to 1 would stand at
    // 0.6, so the bound of 0.7 tells the slow rise from the one-second rise of the polish gate.
    const float before = gem->Material()->GetFloat("_Emission");
    EXPECT_LT(before, 0.7f);  // 5 s for the whole rise
    // The remaining time is 240 frames, with one frame of slack for the sum of many small steps.
    EXPECT_NEAR(FramesUntil([&] { return gem->Material()->GetFloat("_Emission") == 1.0f; }), 300 - 60, 1);

    Exit(gate);
    EXPECT_FALSE(gem->WaterParticle->ActiveSelf());
    EXPECT_TRUE(gem->Bubbles->ActiveSelf());
    EXPECT_EQ(FramesUntil([&] { return HolderY() == 2; }), 60);
    EXPECT_EQ(requests.back().A, 1);
    EXPECT_EQ(Score(), 340);
}

TEST_F(PoolTest, LeavingTheWaterBeforeItsEffectStartsLeavesTheEffectOff) {
    auto& gate = LoadGate<Models::Upgrade::PoolUpgrade>("WaterUpgrade", {{"Value", 40}, {"YOffset", 1}});
    Enter(gate);
    // The effect is due on frame 6, so the exit at frame 3 has to cancel a start that is still
    // pending. The 30 frames that follow give a forgotten one ample time to show.
    Frames(3);
    Exit(gate);
    Frames(30);
    EXPECT_FALSE(gem->WaterParticle->ActiveSelf());
    EXPECT_TRUE(gem->Bubbles->ActiveSelf());
}

TEST_F(PoolTest, APoolWithoutTheGemsHolderStillGivesTheSpeedBack) {
    // Cleared before the entry. The fixture's own holder pointer stays valid, so HolderY can still
    // show that nothing moved.
    gem->GemParent = nullptr;
    auto& gate = LoadGate<Models::Upgrade::PoolUpgrade>("PoolUpgrade", {{"YOffset", 1}});
    Enter(gate);
    Frames(30);
    Exit(gate);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].A, 0.5f);
    EXPECT_EQ(requests[1].A, 1);
    // With no rise to wait for, the speed comes back in the very frame of the exit instead of 60
    // frames later.
    EXPECT_EQ(requests[1].Frame, requests[0].Frame + 30);
    EXPECT_EQ(HolderY(), 2);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "PoolUpgrade: the gem has no GemParent to dip"));
}

// ---- crush ----------------------------------------------------------------------

constexpr int c_pieceLayer = 8;
// A mask has one bit per layer, so layer 8 is 1 << 8 = 256. The neighbouring layer 9 would need
// 512 and is therefore not covered.
constexpr uint32_t c_pieceMask = 1u << c_pieceLayer;

class CrushTest : public GatesTest {
protected:
    // The base constructor has run by now. The colliders and rigid bodies named in the documents
    // below need their types registered too.
    CrushTest() { Engine::RegisterPhysicsTypes(); }

    /// A press at (1.5, 0, 10) whose point of impact lies 15 ahead, at (1.5, 0, 25).
    Models::Upgrade::CrushUpgrade& Gate(Json fields = Json::object(), bool withShake = true,
                                        Engine::GameObject* parent = nullptr) {
        Json base = {{"Head", "@head"}, {"Pipe", "@pipe"}, {"RayDummy", "@dummy"}, {"Particle", "@fx"}};
        // A key given by the test replaces the default of the same name, so passing Head as null
        // unlinks it while the other references stay.
        base.update(fields);
        Json components = Json::array();
        // The source is listed ahead of the gate because the gate looks for one while it loads:
        // without it the error is in the log before any entry.
        if (withShake) components.push_back({{"type", "ImpulseSource"}});
        components.push_back({{"type", "CrushUpgrade"}, {"fields", base}});
        auto& root = Load({{"name", "Crush"},
                           {"position", {1.5f, 0, 10}},
                           {"components", components},
                           {"children",
                            {{{"name", "Pipe"}, {"id", "pipe"}, {"position", {0, 1, 0}}},
                             {{"name", "Head"}, {"id", "head"}, {"position", {0, 1, 0}}},
                             {{"name", "RayDummy"}, {"id", "dummy"}, {"position", {0, 0, 15}}},
                             {{"name", "Impact"}, {"id", "fx"}, {"active", false}}}}},
                          parent);
        return *root.GetComponent<Models::Upgrade::CrushUpgrade>();
    }
    /// A sphere of radius 0.2 at `position`, with a body unless `bodyFields` is null.
    Engine::GameObject& Piece(const std::string& name, Vec3 position, int layer, Json bodyFields = {{"IsKinematic", true}},
                              Engine::GameObject* parent = nullptr) {
        Json components = {{{"type", "SphereCollider"}, {"fields", {{"Radius", 0.2f}}}}};
        // The argument defaults to a kinematic body, which holds the piece still until the press
        // lets it go. Null leaves the body out altogether.
        if (!bodyFields.is_null()) components.push_back({{"type", "RigidBody"}, {"fields", bodyFields}});
        return Load({{"name", name},
                     {"layer", layer},
                     {"position", {position.x, position.y, position.z}},
                     {"components", components}},
                    parent);
    }
    static float HeadZ(Models::Upgrade::CrushUpgrade& gate) { return gate.Head->GetTransform().LocalPosition().z; }
    static float PipeZ(Models::Upgrade::CrushUpgrade& gate) { return gate.Pipe->GetTransform().LocalScale().z; }
    // Needs a gate built with its impulse source, since the component pointer is used unchecked.
    static int Shakes(Models::Upgrade::CrushUpgrade& gate) {
        return gate.Owner().GetComponent<Engine::ImpulseSource>()->ImpulseCount();
    }
    int Heavy() const { return Engine::Haptics::Count(HapticStrength::Heavy); }
};

TEST_F(CrushTest, AnEmptyPressSlowsBuzzesShakesAndGivesTheSpeedBackHalfASecondAfterTheImpact) {
    auto& gate = Gate();
    EXPECT_FLOAT_EQ(gate.ZMove, 15);  // the defaults
    EXPECT_FLOAT_EQ(gate.Radius, 0.5f);
    // An empty mask covers no layer, so this press has no pieces to break loose.
    EXPECT_EQ(gate.Mask, 0u);
    const Vec3 pose = holder->GetTransform().Position();
    const long entered = Now();
    Enter(gate);
    EXPECT_FALSE(gate.IsArmed());
    EXPECT_EQ(Heavy(), 1);
    ASSERT_EQ(requests.size(), 1u);
    ExpectRequest(requests[0], entered, "speed", 0.25f, 1);

    // The stroke takes 0.1 s, or 6 frames. After five the head is on its way and nothing belonging
    // to the impact has happened.
    Frames(5);
    EXPECT_GT(HeadZ(gate), 0);
    EXPECT_LT(HeadZ(gate), 15);
    EXPECT_FALSE(gate.Particle->ActiveSelf());
    EXPECT_EQ(Shakes(gate), 0);
    Frames(1);  // 0.1 s: the impact
    EXPECT_EQ(gate.Head->GetTransform().LocalPosition(), (Vec3{0, 1, 15}));  // only z moves
    // The pipe stretches from a z scale of 1 to 7 while the head travels 15, and its x scale stays
    // at 1.
    EXPECT_EQ(PipeZ(gate), 7);
    EXPECT_EQ(gate.Pipe->GetTransform().LocalScale().x, 1);
    EXPECT_TRUE(gate.Particle->ActiveSelf());
    EXPECT_EQ(Shakes(gate), 1);
    EXPECT_EQ(world.Get<Engine::ImpulseSystem>().GeneratedCount(), 1);

    Frames(29);
    EXPECT_EQ(requests.size(), 1u);
    Frames(1);
    ASSERT_EQ(requests.size(), 2u);
    // The wait of 30 frames starts at the impact, which gives 6 + 30 = 36 frames from the entry.
    ExpectRequest(requests[1], entered + 36, "speed", 1, 1);
    Frames(60);  // still inside: the head stays out
    EXPECT_EQ(HeadZ(gate), 15);
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(Heavy(), 1);

    Exit(gate);
    EXPECT_TRUE(gate.IsArmed());
    // The way back takes 30 frames, five times as long as the stroke.
    Frames(29);
    EXPECT_GT(HeadZ(gate), 0);
    Frames(1);  // 0.5 s
    EXPECT_EQ(HeadZ(gate), 0);
    EXPECT_EQ(PipeZ(gate), 1);
    EXPECT_EQ(requests.size(), 2u);  // the exit asks nothing of the runner
    EXPECT_EQ(Score(), 300);  // and the gem is untouched
    EXPECT_EQ(gem->Emission, 0.5f);
    EXPECT_EQ(holder->GetTransform().Position(), pose);
}

TEST_F(CrushTest, ThePiecesInReachOnAMaskedLayerBreakLooseAndFallUnderTheGate) {
    // The press stands on a deck with a body of its own, in reach and on the mask.
    auto& deck = Load({{"name", "Deck"},
                       {"layer", c_pieceLayer},
                       {"components",
                        {{{"type", "BoxCollider"}, {"fields", {{"Center", {0, -0.5f, 0}}, {"Size", {40, 0.6f, 60}}}}},
                         {{"type", "RigidBody"}, {"fields", {{"IsKinematic", true}}}}}}});
    // The deck's top is at -0.5 + 0.3 = -0.2, only 0.2 below the point of impact and so well
    // within the radius of 0.5. The gate is its child, which leaves its being the gate's carrier
    // as the reason to spare it.
    auto& gate = Gate({{"Mask", c_pieceMask}}, true, &deck);
    // A turned, scaled heap, so that keeping the world pose shows.
    auto& heap = scene.CreateObject("Heap");
    // The heap's scale of 2 doubles the pieces' radius to 0.4. Hit has its centre 0.4 above the
    // point of impact. Edge is 0.6 aside and 0.4 up, so its centre is about 0.72 away and its
    // surface about 0.32.
    heap.GetTransform().SetPosition({1.5f, 0.4f, 25});
    heap.GetTransform().SetLocalEulerAngles({0, 30, 0});
    heap.GetTransform().SetLocalScale({2, 2, 2});
    auto& hit = Piece("Hit", {0, 0, 0}, c_pieceLayer, {{"IsKinematic", true}}, &heap);
    // Its centre lies outside the sphere, its surface inside.
    auto& edge = Piece("Edge", {0.3f, 0, 0}, c_pieceLayer, {{"IsKinematic", true}}, &heap);
    // Its centre is about 0.59 from the point of impact and its surface about 0.39, so it is in
    // reach and only its layer keeps it in place.
    auto& otherLayer = Piece("OtherLayer", {1.0f, 0.1f, 25.3f}, c_pieceLayer + 1);
    // On the right layer, but its surface is about 1.35 away from the point of impact.
    auto& far = Piece("Far", {1.5f, 0.4f, 26.5f}, c_pieceLayer);
    // In reach and on the mask but without a body, so it could not fall. The gate has to leave it
    // alone and say so.
    auto& unheld = Piece("Unheld", {1.1f, -0.1f, 24.7f}, c_pieceLayer, nullptr);
    // A body whose collider sits on a child: the whole boulder goes.
    auto& boulder = Load({{"name", "Boulder"},
                          {"layer", c_pieceLayer},
                          {"position", {1.2f, 0.4f, 25}},
                          {"components", {{{"type", "RigidBody"}, {"fields", {{"IsKinematic", true}}}}}},
                          {"children",
                           {{{"name", "Chunk"},
                             {"layer", c_pieceLayer},
                             {"components", {{{"type", "SphereCollider"}, {"fields", {{"Radius", 0.2f}}}}}}}}}});
    // Taken before the entry. A change of parent that kept the local values instead of the world
    // pose would show against these, as the heap is moved, turned and scaled.
    const Vec3 hitPos = hit.GetTransform().Position();
    const Engine::Quat hitRot = hit.GetTransform().Rotation();
    const Vec3 hitScale = hit.GetTransform().LossyScale();
    auto kinematic = [](Engine::GameObject& o) { return o.GetComponent<Engine::RigidBody>()->IsKinematic; };

    Enter(gate);
    Frames(5);
    EXPECT_TRUE(kinematic(hit));  // nothing before the impact
    Frames(1);
    struct Case {
        Engine::GameObject* piece;
        bool loose;
    } cases[] = {{&hit, true}, {&edge, true}, {&boulder, true}, {&otherLayer, false}, {&far, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece->Name);
        EXPECT_EQ(!kinematic(*c.piece), c.loose);
        // A loose piece is moved under the gate, and one that stays must not be. Parent and
        // kinematic flag are checked together, so a piece that is only half released fails.
        EXPECT_EQ(c.piece->GetTransform().Parent() == &gate.GetTransform(), c.loose);
    }
    // The body decides what breaks loose: the boulder changes parent as a whole, and the chunk
    // whose collider was hit keeps its place in it.
    EXPECT_EQ(FindObject(boulder, "Chunk").GetTransform().Parent(), &boulder.GetTransform());
    EXPECT_LT(glm::distance(hit.GetTransform().Position(), hitPos), 1e-5f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product has to be 1.
    EXPECT_NEAR(std::abs(glm::dot(hit.GetTransform().Rotation(), hitRot)), 1, 1e-5f);
    EXPECT_LT(glm::distance(hit.GetTransform().LossyScale(), hitScale), 1e-5f);
    EXPECT_EQ(unheld.GetTransform().Parent(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "Deck/Crush: Unheld has no rigid body to fall with; left in place"));
    // The deck is the gate's parent, so making it a child of the gate would close a loop in the
    // hierarchy.
    EXPECT_TRUE(kinematic(deck));  // what carries the gate stays where it is
    EXPECT_EQ(gate.Owner().GetTransform().Parent(), &deck.GetTransform());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Deck/Crush: Deck carries the crush gate and cannot break loose"));

    Frames(30);
    // Hit starts at height 0.4 with a scaled radius of 0.4. Resting on the deck's top at -0.2 it
    // would be at about 0.2, so a drop of more than 0.1 shows the fall without depending on where
    // exactly it settles.
    EXPECT_LT(hit.GetTransform().Position().y, hitPos.y - 0.1f);  // dropped onto the deck under physics
    EXPECT_EQ(otherLayer.GetTransform().Position(), (Vec3{1.0f, 0.1f, 25.3f}));
    EXPECT_EQ(far.GetTransform().Position(), (Vec3{1.5f, 0.4f, 26.5f}));
}

TEST_F(CrushTest, AGemLeavingBeforeTheImpactRetractsAlongsideThePressAndTheImpactStillComes) {
    auto& gate = Gate({{"Mask", c_pieceMask}});
    auto& piece = Piece("Piece", {1.5f, 0, 25}, c_pieceLayer);
    const long entered = Now();
    Enter(gate);
    Frames(3);
    Exit(gate);
    // Three frames before the exit and two after it make five, one short of the impact. The exit
    // neither cancels the stroke's end nor brings it forward.
    Frames(2);
    EXPECT_FALSE(gate.Particle->ActiveSelf());
    Frames(1);  // the press tween's end
    EXPECT_TRUE(gate.Particle->ActiveSelf());
    EXPECT_EQ(Shakes(gate), 1);
    EXPECT_EQ(piece.GetTransform().Parent(), &gate.GetTransform());
    EXPECT_EQ(FramesUntil([&] { return requests.size() == 2; }), 30);  // from the impact, not the exit
    EXPECT_EQ(requests[1].Frame, entered + 36);
    EXPECT_EQ(requests[1].A, 1);
    // The retraction started at frame 3 and takes 30 frames, so it ends at 33, before this check
    // at 36. The stroke ended at frame 6, so the longer retraction has the last word on head and
    // pipe.
    EXPECT_EQ(HeadZ(gate), 0);  // the retraction ran to its end over the press
    EXPECT_EQ(PipeZ(gate), 1);
}

TEST_F(CrushTest, EachPassPressesOnceAndALaterPassFindsTheLoosePiecesAgain) {
    auto& gate = Gate({{"Mask", c_pieceMask}});
    auto& piece = Piece("Piece", {1.5f, 0, 25}, c_pieceLayer);
    Enter(gate);
    Enter(gate);  // ignored while working
    EXPECT_EQ(Heavy(), 1);
    EXPECT_EQ(requests.size(), 1u);
    // Longer than the 36 frames to the speed request, and the 40 after the exit are longer than
    // the retraction's 30, so the second pass starts from a press at rest.
    Frames(60);
    Exit(gate);
    Frames(40);
    ASSERT_EQ(piece.GetTransform().Parent(), &gate.GetTransform());
    // Put back in reach and held again, still the gate's.
    piece.GetTransform().SetPosition({1.5f, 0, 25});
    // Held again so that the flag's going false a second time can only come from the second press.
    // The piece is already a child of the gate, which must not be mistaken for something that
    // carries it.
    piece.GetComponent<Engine::RigidBody>()->IsKinematic = true;
    requests.clear();
    Enter(gate);
    EXPECT_EQ(Heavy(), 2);
    Frames(6);
    // The source counts over its whole life: one impulse from the first pass and one from this.
    EXPECT_EQ(Shakes(gate), 2);
    EXPECT_FALSE(piece.GetComponent<Engine::RigidBody>()->IsKinematic);
    EXPECT_EQ(piece.GetTransform().Parent(), &gate.GetTransform());
    Frames(30);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].A, 1);
}

TEST_F(CrushTest, TheRunnerGetsItsSpeedBackWhenTheGateGoesAfterTheImpact) {
    auto& gate = Gate();
    Enter(gate);
    // Past the impact at frame 6 but before the release at frame 36, so the gate is destroyed
    // while the wait is running. The 30 frames after it lead to frame 40, and only requests is
    // read from then on.
    Frames(10);
    scene.DestroyImmediate(gate.Owner());
    Frames(30);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].A, 1);
}

TEST_F(CrushTest, AMisbuiltPressSaysWhatIsMissing) {
    {
        SCOPED_TRACE("no head: no slow-down that nothing would lift");
        auto& gate = Gate({{"Head", nullptr}});
        Enter(gate);
        Frames(60);
        // The missing head is found before the slow-down is published. The full-speed request
        // follows from the stroke's end, and without a head there is no stroke.
        EXPECT_TRUE(requests.empty());
        EXPECT_EQ(Heavy(), 0);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Crush: the crush gate has no Head to press with"));
        Exit(gate);
        // The first press is removed before the second is built under the same name. It published
        // nothing, so requests is still empty and the count of 2 further down belongs to the
        // second press alone.
        scene.DestroyImmediate(gate.Owner());
    }
    {
        SCOPED_TRACE("no impulse source or impact point: the press still works");
        auto& gate = Gate({{"RayDummy", nullptr}}, false);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                                 "Crush: the crush gate has no camera impulse source to shake with"));
        Enter(gate);
        // The impact still comes on frame 6 and the release on frame 36. A missing RayDummy is
        // reported only when the pieces are looked for, unlike the missing source, which is
        // reported at loading.
        Frames(6);
        EXPECT_TRUE(gate.Particle->ActiveSelf());
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Crush: the crush gate has no RayDummy to break pieces at"));
        Frames(30);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].A, 1);
    }
}

// ---- all gates ------------------------------------------------------------------

TEST_F(GatesTest, FireAndPressureOnlyArmAndDisarm) {
    for (const char* type : {"FireUpgrade", "PressureUpgrade"}) {
        SCOPED_TRACE(type);
        // Fetched as the common base, since nothing beyond arming is expected. The Value of 70 is
        // set so that a gate which did score would show it.
        auto& gate = LoadGate<UpgradeBase>(type, {{"Value", 70}});
        const Vec3 pose = holder->GetTransform().Position();
        Enter(gate);
        EXPECT_FALSE(gate.IsArmed());
        Frames(30);
        Exit(gate);
        EXPECT_TRUE(gate.IsArmed());
        Frames(30);
        EXPECT_TRUE(requests.empty());
        EXPECT_EQ(Score(), 300);
        EXPECT_EQ(gem->Emission, 0.5f);
        EXPECT_EQ(holder->GetTransform().Position(), pose);
        EXPECT_EQ(Engine::Haptics::Count(HapticStrength::Medium), 0);
    }
}

TEST_F(GatesTest, EveryGateIgnoresASecondEntryAndFiresAgainOnceTheGemHasLeft) {
    struct Case {
        const char* type;
        Json fields;
        // Counts what the entry alone publishes: two for polish, which also locks the lane, and
        // one for the pools. Pool and mud have a Value of 10 as well but a score of 0, because
        // they do not pay it out.
        size_t requestsPerEntry;
        int scorePerEntry;
    } cases[] = {
        {"PolishUpgrade", {{"Value", 10}}, 2, 10},
        {"PoolUpgrade", {{"Value", 10}, {"YOffset", 1}}, 1, 0},
        {"MudUpgrade", {{"Value", 10}, {"YOffset", 1}}, 1, 0},
        {"WaterUpgrade", {{"Value", 10}, {"YOffset", 1}}, 1, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto& gate = LoadGate<UpgradeBase>(c.type, c.fields);
        // The gem is shared by all the rounds and its score carries over, so each round is
        // measured from where it starts.
        const int score = Score();
        requests.clear();
        Enter(gate);
        // The second entry comes without an exit in between. Requests and score are checked after
        // both, so a gate that fired twice would show double the numbers.
        Enter(gate);
        EXPECT_EQ(requests.size(), c.requestsPerEntry);
        EXPECT_EQ(Score(), score + c.scorePerEntry);
        Exit(gate);
        // The rise and its full-speed request take 60 frames. Waiting 70 lets that request arrive
        // before the list is cleared, so it is not counted with the next entry.
        Frames(70);  // the pools' rise
        requests.clear();
        Enter(gate);
        EXPECT_EQ(requests.size(), c.requestsPerEntry);
        EXPECT_EQ(Score(), score + 2 * c.scorePerEntry);
        Exit(gate);
        // Lets the last exit play out as well, so the next gate finds the holder back up and no
        // request still on its way.
        Frames(70);
    }
}

}  // namespace
