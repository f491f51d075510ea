/*
 * Drives the animator, particle, camera, impulse and haptics components through a real World and
 * checks what they show after a known number of frames. A fixture registers the component types
 * and owns a log capture, a world and its scene; derived fixtures add the objects a group of tests
 * needs. A test changes fields or calls a component, runs frames of an eighth of a second, then
 * reads the result back, because most effects appear only once the world has stepped. Expected
 * values are therefore worked out per frame, and many are compared exactly. Warnings are compared
 * as a whole list, so an extra or repeated one fails too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/fx/Animator.h"
#include "engine/fx/CameraBrain.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/Haptics.h"
#include "engine/fx/HapticsSystem.h"
#include "engine/fx/ImpulseListener.h"
#include "engine/fx/ImpulseSource.h"
#include "engine/fx/ImpulseSystem.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/VirtualCamera.h"
#include "engine/log/Log.h"
#include "engine/template/TemplateReader.h"

using namespace Engine;

namespace {

// An eighth of a second is exact in binary, so clip, cycle and blend ends land on
// a known frame instead of one either side of it.
constexpr float c_dt = 0.125f;

// Base of the fixtures below. Member order matters: the log capture is built before the world and
// destroyed after it, so it spans the world's whole life, and the scene reference can only be
// bound once the world exists. GoogleTest builds a new fixture for each test, so no objects,
// counts or warnings carry over in these members.
class FxTest : public ::testing::Test {
protected:
    FxTest() { RegisterFxTypes(); }
    // Eight frames make one second, so a clip or cycle of 0.5 s takes four.
    void Frames(int n) { world.Run(n, c_dt); }
    // Returns everything warned since the test began, not since the last call, so a later check
    // must list the earlier warnings again.
    std::vector<std::string> Warnings() const { return log.Texts(LogLevel::Warning); }

    LogCapture log;
    World world;
    Scene& scene = world.GetScene();
};

// ---- animator ---------------------------------------------------------------------

class FxAnimator : public FxTest {
protected:
    // The body sits under a parent so that the warnings can be checked for the full path,
    // "Player/Body", and not just the object's own name.
    FxAnimator() : body(scene.CreateObject("Body", &scene.CreateObject("Player"))) {}
    // Adds the animator first and fills its tables afterwards, on an object that is already
    // active. The tests therefore also rely on the tables and parameter defaults being taken up
    // after the component was attached. Call it once per test, since the one shared body gets the
    // animator.
    Animator& Make(std::vector<AnimatorParameter> parameters, std::vector<AnimatorClip> clips = {},
                   std::vector<AnimatorTransition> transitions = {}) {
        auto& a = body.AddComponent<Animator>();
        a.Parameters = std::move(parameters);
        a.Clips = std::move(clips);
        a.Transitions = std::move(transitions);
        a.EntryState = "Idle";
        return a;
    }
    GameObject& body;
};

// The four declarations give a default in the slot of their own kind: bool, then float, then int.
// The trigger is given true in the bool slot to show that this default is ignored for it.
TEST_F(FxAnimator, DeclaredParametersStartFromDefaultsAndKeepTheirKind) {
    auto& a = Make({{"run", AnimatorParameterKind::Bool, true, 0, 0},
                    {"play", AnimatorParameterKind::Trigger, true, 0, 0},  // a trigger never starts set
                    {"speed", AnimatorParameterKind::Float, false, 2.5f, 0},
                    {"lane", AnimatorParameterKind::Int, false, 0, 3}});
    EXPECT_TRUE(a.GetBool("run"));
    EXPECT_FALSE(a.IsTriggerSet("play"));
    EXPECT_EQ(a.GetFloat("speed"), 2.5f);
    EXPECT_EQ(a.GetInteger("lane"), 3);

    a.SetBool("run", false);
    a.SetTrigger("play");
    a.SetFloat("speed", -1.25f);
    a.SetInteger("lane", -7);
    EXPECT_FALSE(a.GetBool("run"));
    EXPECT_TRUE(a.IsTriggerSet("play"));
    a.ResetTrigger("play");
    EXPECT_FALSE(a.IsTriggerSet("play"));
    EXPECT_EQ(a.GetFloat("speed"), -1.25f);
    EXPECT_EQ(a.GetInteger("lane"), -7);
    EXPECT_TRUE(Warnings().empty());

    // The wrong kind is refused, not converted: the declared value survives.
    a.SetFloat("run", 4);
    // The second refused write and the mistyped read below must add no further warning: three
    // wrong uses of "run" leave one line in the log.
    a.SetFloat("run", 5);
    EXPECT_FALSE(a.GetBool("run"));
    EXPECT_EQ(a.GetFloat("run"), 0.0f);
    EXPECT_EQ(Warnings(),
              std::vector<std::string>{"Animator on Player/Body has no float parameter \"run\" (it is a bool)"});
}

// Writes to an unknown name are kept, so code that sets a parameter before the table knows it can
// still read it back. Reads of an unknown name give zero and warn as well. The warning is once per
// name, hence three lines for seven uses that repeat three names.
TEST_F(FxAnimator, UndeclaredParameterWarnsOnceByNameAndIsStillKept) {
    auto& a = Make({});
    a.SetBool("run", true);
    a.SetBool("run", false);
    a.SetBool("run", true);
    EXPECT_TRUE(a.GetBool("run"));
    a.SetTrigger("play");
    a.SetTrigger("play");
    EXPECT_TRUE(a.IsTriggerSet("play"));
    EXPECT_EQ(a.GetInteger("missing"), 0);
    EXPECT_EQ(a.GetInteger("missing"), 0);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Animator on Player/Body has no parameter \"run\"",
                                                    "Animator on Player/Body has no parameter \"play\"",
                                                    "Animator on Player/Body has no parameter \"missing\""}));
}

// Follows one 0.5 s clip through its life: the frame that consumes the trigger shows time 0, the
// next three show 0.125, 0.25 and 0.375, and the fourth reaches the duration, clears the clip and
// enters its state. The state stays the old one until that moment.
TEST_F(FxAnimator, TriggerStartsItsClipWhichAdvancesAndEndsInItsState) {
    auto& a = Make({{"play", AnimatorParameterKind::Trigger}, {"other", AnimatorParameterKind::Trigger}},
                   {{"Show", 0.5f, "Shown"}}, {{"play", "Show"}});
    Frames(1);
    EXPECT_EQ(a.CurrentClip(), "");
    EXPECT_EQ(a.CurrentState(), "Idle");

    a.SetTrigger("play");
    a.SetTrigger("other");  // no transition reads it: it stays set until reset
    Frames(1);
    EXPECT_EQ(a.CurrentClip(), "Show");
    EXPECT_EQ(a.ClipTime(), 0.0f);
    EXPECT_FALSE(a.IsTriggerSet("play"));
    EXPECT_TRUE(a.IsTriggerSet("other"));

    for (float expected : {0.125f, 0.25f, 0.375f}) {
        Frames(1);
        EXPECT_EQ(a.CurrentClip(), "Show");
        EXPECT_EQ(a.ClipTime(), expected);
        EXPECT_EQ(a.CurrentState(), "Idle");
    }
    Frames(1);
    EXPECT_EQ(a.CurrentClip(), "");
    EXPECT_EQ(a.ClipTime(), 0.0f);
    EXPECT_EQ(a.CurrentState(), "Shown");

    // Firing again mid-clip restarts it from the beginning.
    a.SetTrigger("play");
    // The first of these frames starts the clip and the other two bring it to 0.25, so the zero
    // expected after the next trigger can only come from a restart.
    Frames(3);
    a.SetTrigger("play");
    Frames(1);
    EXPECT_EQ(a.ClipTime(), 0.0f);

    // A disabled animator does not step: the trigger waits for it.
    a.SetEnabled(false);
    a.SetTrigger("play");
    Frames(2);
    EXPECT_TRUE(a.IsTriggerSet("play"));
    a.SetEnabled(true);
    Frames(1);
    EXPECT_FALSE(a.IsTriggerSet("play"));
    // Counts the calls that set "play", four in this test, including the one made while the clip
    // was running and the one made while the animator was disabled.
    EXPECT_EQ(a.TriggerCount("play"), 4);
}

// The triggers are set in the opposite order to the table, so the result shows that the row order
// decides and not the order of the calls. The second frame also shows that a transition cuts into
// a playing clip: Show lasts 1 s and has only just begun.
TEST_F(FxAnimator, OneTransitionFiresPerStepInTableOrder) {
    auto& a = Make({{"play", AnimatorParameterKind::Trigger}, {"hide", AnimatorParameterKind::Trigger}},
                   {{"Show", 1, "Shown"}, {"Hide", 1, "Hidden"}}, {{"play", "Show"}, {"hide", "Hide"}});
    a.SetTrigger("hide");
    a.SetTrigger("play");
    Frames(1);
    EXPECT_EQ(a.CurrentClip(), "Show");
    EXPECT_TRUE(a.IsTriggerSet("hide"));  // waits its turn
    Frames(1);
    EXPECT_EQ(a.CurrentClip(), "Hide");
    EXPECT_FALSE(a.IsTriggerSet("hide"));
}

// A bool is a condition that stays true, unlike a trigger that is used up, so its row matches on
// every frame. What prevents endless restarts is that the row is passed over while its clip plays
// or while the animator already rests in that clip's state.
TEST_F(FxAnimator, BoolHoldsItsClipWithoutRestartingIt) {
    auto& a = Make({{"run", AnimatorParameterKind::Bool}}, {{"Run", 0.25f, "Running"}, {"Stop", 0.25f, "Idle"}},
                   {{"run", "Run", true}, {"run", "Stop", false}});
    Frames(3);  // false from the start, and already Idle: Stop does not play
    EXPECT_EQ(a.CurrentClip(), "");

    a.SetBool("run", true);
    Frames(1);
    EXPECT_EQ(a.CurrentClip(), "Run");
    Frames(1);
    EXPECT_EQ(a.ClipTime(), 0.125f);  // still true, but the playing clip is not restarted
    Frames(1);
    EXPECT_EQ(a.CurrentState(), "Running");
    Frames(3);
    EXPECT_EQ(a.CurrentClip(), "");  // resting in Running while run stays true

    a.SetBool("run", false);
    Frames(1);
    EXPECT_EQ(a.CurrentClip(), "Stop");
    // Stop began at time 0 in the frame before, so two more frames bring it to its 0.25 s and into
    // Idle.
    Frames(2);
    EXPECT_EQ(a.CurrentState(), "Idle");
}

// The first row shares its trigger with the last one. It must be skipped without consuming "play",
// or the good row would find nothing to fire on. Three frames are run so that a warning repeated
// per frame would show in the list.
TEST_F(FxAnimator, BadTransitionsAreWarnedAboutOnce) {
    auto& a = Make({{"play", AnimatorParameterKind::Trigger}, {"speed", AnimatorParameterKind::Float}},
                   {{"Show", 1, ""}}, {{"play", "Missing"}, {"speed", "Show"}, {"play", "Show"}});
    a.SetTrigger("play");
    Frames(3);
    EXPECT_EQ(a.CurrentClip(), "Show");  // the good row still fires
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "Animator on Player/Body has no clip \"Missing\" for parameter \"play\"",
                              "Animator on Player/Body cannot start clip \"Show\" from float parameter \"speed\""}));
}

// Changes made between frames carry the number of the last finished frame, here 2, while the
// trigger's consumption happens inside the next step and carries 3. Entries keep the order of the
// calls, and values are stored as text.
TEST_F(FxAnimator, HistoryRecordsChangesWithFrameAndText) {
    auto& a = Make({{"run", AnimatorParameterKind::Bool},
                    {"play", AnimatorParameterKind::Trigger},
                    {"speed", AnimatorParameterKind::Float},
                    {"lane", AnimatorParameterKind::Int}},
                   {{"Show", 1, ""}}, {{"play", "Show"}});
    Frames(2);
    a.SetBool("run", true);
    a.SetBool("run", true);  // no change, no entry
    a.SetFloat("speed", 0.1f);
    a.SetInteger("lane", 2);
    a.SetInteger("lane", 2);
    a.SetTrigger("play");
    a.SetTrigger("play");  // already set: counted, not a change
    Frames(1);             // the transition consumes it during frame 3
    a.ResetTrigger("play");  // not set: nothing to record
    a.SetBool("jump", false);  // undeclared: recorded as it appears

    using C = AnimatorChange;
    EXPECT_EQ(a.History(), (std::vector<C>{{2, "run", "true"},
                                           {2, "speed", "0.1"},
                                           {2, "lane", "2"},
                                           {2, "play", "set"},
                                           {3, "play", "consumed"},
                                           {3, "jump", "false"}}));
    EXPECT_EQ(a.TriggerCount("play"), 2);
    // A parameter that was never set as a trigger counts zero, even though "run" was written
    // twice.
    EXPECT_EQ(a.TriggerCount("run"), 0);

    a.ClearHistory();
    EXPECT_TRUE(a.History().empty());
    // Clearing the history leaves the values alone: "run" is still true here, so writing false is
    // a change and is recorded.
    a.SetBool("run", false);
    EXPECT_EQ(a.History(), (std::vector<C>{{3, "run", "false"}}));
}

// ---- particles --------------------------------------------------------------------

class FxParticles : public FxTest {
protected:
    // Eight a second at an eighth of a second a frame: one particle per frame.
    ParticleSystem& Make(bool playOnAwake = false) {
        auto& o = scene.CreateObject("Sparks");
        // The object is switched off before the component is added, so that activation happens
        // only after the fields are set. Otherwise the system would be activated with the class's
        // own PlayOnAwake, and the argument would come too late.
        o.SetActive(false);
        auto& p = o.AddComponent<ParticleSystem>();
        p.PlayOnAwake = playOnAwake;
        p.RateOverTime = 8;
        p.StartColor = {1, 0, 0, 1};
        o.SetActive(true);
        return p;
    }
};

// One particle is born in each of the four frames. A newborn has age 0 at the end of its frame, so
// the oldest is three frames old, 0.375 s. Stop removes the living particles as well as ending
// emission, but the emitted count is a running total and stays at 4.
TEST_F(FxParticles, PlayEmitsOverTimeAndStopEndsAtOnce) {
    auto& p = Make();
    Frames(3);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(p.EmittedCount(), 0);

    p.Play();
    EXPECT_TRUE(p.IsPlaying());
    Frames(4);
    EXPECT_EQ(p.EmittedCount(), 4);
    ASSERT_EQ(p.ParticleCount(), 4u);
    EXPECT_EQ(p.Particles().front().Age, 0.375f);
    EXPECT_EQ(p.Particles().front().Color, (Rgba{1, 0, 0, 1}));
    EXPECT_EQ(p.CycleTime(), 0.5f);

    p.Stop();
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(p.ParticleCount(), 0u);
    Frames(4);
    EXPECT_EQ(p.EmittedCount(), 4);
}

TEST_F(FxParticles, CycleEndLoopsOrEndsEmission) {
    // The 0.3 s case checks the partial frame: two whole frames give two particles, and the
    // remaining 0.05 s at eight a second adds only 0.4 of one, so the total stays at 2. Ten frames
    // also leave time for the last particles, which live 0.25 s, to die, which is why the cases
    // that do not loop no longer play.
    struct Case {
        bool Loop;
        float Duration;
        long Emitted;  // after ten frames
        bool Playing;
    };
    // 0.3 s ends inside the third frame: only its first 0.05 s still emits.
    for (Case c : {Case{true, 0.5f, 10, true}, Case{false, 0.5f, 4, false}, Case{false, 0.3f, 2, false}}) {
        SCOPED_TRACE(testing::Message() << (c.Loop ? "loop " : "once ") << c.Duration);
        auto& p = Make();
        p.Duration = c.Duration;
        p.StartLifetime = 0.25f;
        p.Loop = c.Loop;
        p.Play();
        Frames(10);
        EXPECT_EQ(p.EmittedCount(), c.Emitted);
        EXPECT_EQ(p.IsPlaying(), c.Playing);
    }
}

// Particles are born in frames 1 to 4 and die two frames after birth. After frame 4 those of
// frames 3 and 4 are left, after frame 5 only the last, and after frame 6 none. Playing therefore
// outlasts emitting by the lifetime of the newest particle.
TEST_F(FxParticles, NonLoopingSystemStopsWhenItsLastParticleDies) {
    auto& p = Make();
    p.Duration = 0.5f;
    p.StartLifetime = 0.25f;
    p.Loop = false;
    p.Play();
    Frames(4);  // the cycle's last frame: emission ends, the newest particle is just born
    EXPECT_FALSE(p.IsEmitting());
    EXPECT_TRUE(p.IsPlaying());
    EXPECT_EQ(p.ParticleCount(), 2u);
    Frames(1);
    EXPECT_TRUE(p.IsPlaying());
    Frames(1);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(p.ParticleCount(), 0u);
    EXPECT_EQ(p.EmittedCount(), 4);

    p.Play();  // a finished system plays a fresh cycle
    EXPECT_EQ(p.CycleTime(), 0.0f);
    Frames(1);
    // The emitted count goes on from the earlier cycle, 4 + 1, although the cycle time started
    // again at zero.
    EXPECT_EQ(p.EmittedCount(), 5);
}

// Deactivating drops the particles and the place in the cycle, so activating again begins a fresh
// cycle instead of resuming the old one.
TEST_F(FxParticles, ActivationPlaysAndDeactivationClears) {
    auto& p = Make(/*playOnAwake=*/true);
    EXPECT_TRUE(p.IsPlaying());
    Frames(2);
    p.Owner().SetActive(false);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(p.ParticleCount(), 0u);
    p.Owner().SetActive(true);
    EXPECT_TRUE(p.IsPlaying());
    EXPECT_EQ(p.CycleTime(), 0.0f);
}

// A burst makes the system play without making it emit, so the two flags differ here. With 3 alive
// and a cap of 5, a burst of 4 adds 2, and only those that fit are counted. Zero and negative
// amounts add nothing.
TEST_F(FxParticles, EmitBurstsClearAndCap) {
    auto& p = Make();
    p.StartLifetime = 0.25f;
    p.MaxParticles = 5;
    p.Emit(3);
    EXPECT_EQ(p.EmittedCount(), 3);
    EXPECT_TRUE(p.IsPlaying());
    EXPECT_FALSE(p.IsEmitting());
    p.Emit(4);  // only two fit
    EXPECT_EQ(p.EmittedCount(), 5);
    p.Emit(0);
    p.Emit(-2);
    EXPECT_EQ(p.EmittedCount(), 5);
    Frames(2);  // a burst on a stopped system lives out its particles, then stops
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(p.ParticleCount(), 0u);

    p.Play();
    Frames(3);
    p.Clear();
    EXPECT_EQ(p.ParticleCount(), 0u);
    EXPECT_TRUE(p.IsPlaying());
    // Five from the bursts and three from the frames after Play; clearing the living particles
    // takes nothing off the total and does not stop the system.
    EXPECT_EQ(p.EmittedCount(), 8);
}

// ---- cameras ----------------------------------------------------------------------

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Holds one brain on the main camera; the tests add virtual cameras for it to choose from. The
// brain picks and takes a pose only when the world steps, so a change of priority, enabling or
// position must be followed by a frame before it can be checked.
class FxCamera : public FxTest {
protected:
    FxCamera() : brain(scene.CreateObject("Main Camera").AddComponent<CameraBrain>()) {}
    VirtualCamera& Camera(const std::string& name, int priority, Vec3 position, float yaw = 0) {
        auto& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles({0, yaw, 0});
        auto& c = o.AddComponent<VirtualCamera>();
        c.Priority = priority;
        return c;
    }
    Vec3 Shown() const { return brain.GetTransform().Position(); }
    CameraBrain& brain;
};

TEST_F(FxCamera, ShowsTheLiveCameraOfHighestPriority) {
    auto& low = Camera("Low", 10, {1, 0, 0});
    auto& high = Camera("High", 20, {2, 0, 0});
    auto& mid = Camera("Mid", 15, {3, 0, 0}, 90);
    Frames(1);
    EXPECT_EQ(brain.ActiveCamera(), &high);
    ExpectNear(Shown(), {2, 0, 0});

    // The blend time is left at its default here, and the position after a single frame is already
    // the new camera's, so a switch is a cut unless a test sets BlendTime.
    high.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(brain.ActiveCamera(), &mid);
    ExpectNear(Shown(), {3, 0, 0});
    EXPECT_LT(AngleBetween(brain.GetTransform().Rotation(), Euler({0, 90, 0})), 0.01f);

    mid.Owner().SetActive(false);
    Frames(1);
    EXPECT_EQ(brain.ActiveCamera(), &low);

    low.Priority = 5;  // alone, any priority wins
    high.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(brain.ActiveCamera(), &high);

    // The camera being shown is destroyed outright. The brain must have let go of it by the next
    // frame and fall back to the remaining live camera.
    scene.DestroyImmediate(high.Owner());
    Frames(1);
    EXPECT_EQ(brain.ActiveCamera(), &low);

    low.SetEnabled(false);  // nothing live: the brain holds the last pose
    Frames(1);
    EXPECT_EQ(brain.ActiveCamera(), nullptr);
    ExpectNear(Shown(), {1, 0, 0});
}

// Creating a camera enables it, so the later of two equal ones wins at first. Switching the
// component off and on, or its owner, makes that camera the most recent again.
TEST_F(FxCamera, TiesGoToTheMostRecentlyEnabled) {
    auto& first = Camera("First", 10, {1, 0, 0});
    auto& second = Camera("Second", 10, {2, 0, 0});
    Frames(1);
    EXPECT_EQ(brain.ActiveCamera(), &second);

    first.SetEnabled(false);
    first.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(brain.ActiveCamera(), &first);

    second.Owner().SetActive(false);
    second.Owner().SetActive(true);
    Frames(1);
    EXPECT_EQ(brain.ActiveCamera(), &second);
}

// A blend of 1 s takes eight frames: seven are seen under way and the eighth lands. The weight is
// the smooth step t * t * (3 - 2t), so the first frame covers 0.043 of the way, or 0.34 of 8
// units, where a linear blend would cover a whole unit.
TEST_F(FxCamera, BlendEasesToTheNewCameraAndLandsOnIt) {
    brain.BlendTime = 1;
    brain.GetTransform().SetPosition({0, 0, -20});
    Camera("From", 10, {0, 0, 0});
    Frames(1);
    ExpectNear(Shown(), {0, 0, 0});  // the first camera cuts, whatever the blend time

    auto& to = Camera("To", 20, {8, 0, 0}, 90);
    to.FieldOfView = 40;
    std::vector<float> xs;
    for (int i = 0; i < 7; ++i) {
        Frames(1);
        EXPECT_TRUE(brain.IsBlending());
        EXPECT_EQ(brain.ActiveCamera(), &to);
        xs.push_back(Shown().x);
    }
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i], xs[i - 1]);
    EXPECT_LT(xs[0], 8 * 0.125f);  // eases in: slower than linear at the start
    EXPECT_NEAR(xs[3], 4, 1e-4f);  // halfway at half the blend time
    // At t = 7/8 the weight is 0.765625 * 1.25 = 0.9570312. The view narrows from 60 degrees to
    // 40, so 20 times the remaining 0.043 is still to go, about 40.86 in all.
    EXPECT_NEAR(brain.FieldOfView(), 40 + 20 * (1 - 0.9570312f), 1e-3f);  // smooth step of 7/8

    Frames(1);
    EXPECT_FALSE(brain.IsBlending());
    ExpectNear(Shown(), {8, 0, 0});
    EXPECT_LT(AngleBetween(brain.GetTransform().Rotation(), to.GetTransform().Rotation()), 0.01f);
    EXPECT_EQ(brain.FieldOfView(), 40);

    // Switching back mid-blend starts from what is on screen, without a jump.
    to.SetEnabled(false);
    Frames(2);
    float midway = Shown().x;
    to.SetEnabled(true);
    Frames(1);
    // Two frames of the way back leave the view near 6.75. The bounds rule out both wrong starts:
    // a blend from the other camera's pose would show about 0.34, and a cut to the target would
    // show 8, more than one unit ahead.
    EXPECT_GT(Shown().x, midway);
    EXPECT_LT(Shown().x, midway + 1);
}

// The look direction is taken from where the camera ends up after following, not from the target:
// from (0, 3, 4) to the mark at (10, 0, 0) is (10, -3, -4). Once both targets are destroyed the
// camera must neither use them nor jump, and it holds its last position.
TEST_F(FxCamera, FollowAndLookAtTrackTheirTargetsUntilTheyAreGone) {
    auto& target = scene.CreateObject("Gem");
    auto& mark = scene.CreateObject("Mark");
    mark.GetTransform().SetPosition({10, 0, 0});
    auto& cam = Camera("Follow", 10, {0, 0, 0});
    cam.Follow = &target;
    cam.LookAt = &mark;
    cam.FollowOffset = {0, 0, 0};
    Frames(1);
    ExpectNear(Shown(), {0, 0, 0});
    ExpectNear(brain.GetTransform().Forward(), {1, 0, 0});

    target.GetTransform().SetPosition({0, 0, 4});
    cam.FollowOffset = {0, 3, 0};
    Frames(1);
    ExpectNear(Shown(), {0, 3, 4});
    ExpectNear(brain.GetTransform().Forward(), glm::normalize(Vec3(10, -3, -4)));

    scene.DestroyImmediate(target);
    scene.DestroyImmediate(mark);
    Frames(1);
    ExpectNear(Shown(), {0, 3, 4});
}

// A runner going round a circle to the right from the origin, heading +Z at first,
// posed as a spline follower would pose it `distance` along.
void PlaceOnCircle(GameObject& runner, float radius, float distance) {
    // Arc length over radius gives the angle in radians. With radius 40 and distance 8 it is 0.2,
    // which puts the runner at about (0.80, 0, 7.95) with a yaw of 11.5 degrees. The centre lies
    // at (radius, 0, 0), so a growing yaw turns the runner from +Z towards +X.
    const float a = distance / radius;
    runner.GetTransform().SetPositionAndRotation({radius - radius * std::cos(a), 0, radius * std::sin(a)},
                                                 Euler({0, a * c_radToDeg, 0}));
}

// Sets a camera to keep its offset in the target's heading: 5 up and 6 behind, whichever way the
// target faces, looking down at a fixed 25 degrees. Damping is left to the caller.
VirtualCamera& RideBehind(VirtualCamera& camera, GameObject& target) {
    camera.Follow = &target;
    camera.FollowHeading = true;
    camera.FollowOffset = {0, 5, -6};
    camera.Pitch = 25;
    return camera;
}

// Three seconds at 8 units a second are many times the longest damping of 0.35 s, so the camera
// has settled into a steady trail before anything is measured. The runner has then covered 24
// units, or 0.6 radians of the circle.
TEST_F(FxCamera, AHeadingFollowRidesBehindAndAboveOnACurveAndLeansIntoIt) {
    auto& runner = scene.CreateObject("Runner");
    auto& cam = RideBehind(Camera("Follow", 10, {0, 0, 0}), runner);
    cam.Damping = {0.3f, 0.2f, 0.05f};
    cam.TurnDamping = 0.35f;
    cam.Lean = 0.6f;
    constexpr float dt = 1.0f / 60, speed = 8, radius = 40;
    float travelled = 0;
    for (int i = 0; i < 180; ++i) {
        travelled += speed * dt;
        PlaceOnCircle(runner, radius, travelled);
        world.Run(1, dt);
    }
    const Transform& body = runner.GetTransform();
    const Vec3 away = Shown() - body.Position();
    EXPECT_LT(glm::dot(away, body.Forward()), -5.5f) << "behind";
    EXPECT_NEAR(away.y, 5, 0.3f) << "above";
    EXPECT_LT(std::abs(glm::dot(away, body.Right())), 1.5f) << "not swung out of the bend";
    // The heading trails the runner's by about its turn rate times the turn damping.
    const float trail = travelled / radius * c_radToDeg - cam.Heading();
    // The turn rate is 8 / 40 = 0.2 radians a second, about 11.5 degrees, and times 0.35 s that
    // gives a trail of about 4 degrees.
    EXPECT_NEAR(trail, speed / radius * c_radToDeg * cam.TurnDamping, 0.5f);
    const Transform& view = brain.GetTransform();
    // A camera rolled to the right has its right axis dipping below the horizon, so the y is
    // negative. The full lean would be 0.6 of the trail, about 2.4 degrees; at least half of it is
    // asked for, and the next line keeps it within the limit.
    EXPECT_LT(view.Right().y, -std::sin(0.5f * trail * cam.Lean * c_degToRad)) << "leans into the right turn";
    EXPECT_GT(view.Right().y, -std::sin(VirtualCamera::c_maxLean * c_degToRad) - 1e-4f);
    EXPECT_NEAR(std::asin(-view.Forward().y) * c_radToDeg, cam.Pitch, 0.5f);

    // On a straight the lean and the trail fade away.
    const Quat heading = body.Rotation();
    for (int i = 0; i < 180; ++i) {
        // The body is a reference to the runner's own transform, so each pass moves on from the
        // last position, while the heading was copied once and keeps the path straight.
        runner.GetTransform().SetPositionAndRotation(body.Position() + body.Forward() * (speed * dt), heading);
        world.Run(1, dt);
    }
    EXPECT_NEAR(view.Right().y, 0, 1e-3f);
    EXPECT_NEAR(glm::dot(Shown() - body.Position(), body.Right()), 0, 1e-2f);
}

TEST_F(FxCamera, DampingClosesAGapAlikeAtAnyFrameRateAndSettlesOnTheOffset) {
    constexpr float tau = 0.3f;
    for (float dt : {1.0f / 30, 1.0f / 60, 1.0f / 120}) {
        // Each rate gets a world of its own, so that the first-frame snap happens again and no
        // camera state or clock is carried over.
        World own;
        auto& target = own.GetScene().CreateObject("Runner");
        auto& cam = RideBehind(own.GetScene().CreateObject("Follow").AddComponent<VirtualCamera>(), target);
        auto& shown = own.GetScene().CreateObject("Main Camera").AddComponent<CameraBrain>().GetTransform();
        cam.Damping = Vec3(tau);
        own.Run(1, dt);
        ExpectNear(shown.Position(), {0, 5, -6});  // the first frame takes the pose at once

        target.GetTransform().SetPosition({4, 0, 0});
        // Rounded rather than truncated, since the float quotient may fall just short of the whole
        // number and lose a frame.
        own.Run(int(std::lround(0.5f / dt)), dt);
        EXPECT_NEAR(shown.Position().x, 4 - 4 * std::exp(-0.5f / tau), 1e-3f) << "at " << 1 / dt << " frames a second";
        own.Run(int(std::lround(3 / dt)), dt);
        ExpectNear(shown.Position(), {4, 5, -6}, 1e-3f);
    }
}

// The damping of a full second makes a wrong start easy to see: one frame would close only about
// 12 percent of the gap. While the other camera is live the runner moves to (30, 0, 30) and turns
// to +X, so six behind it is x = 24.
TEST_F(FxCamera, AHeadingFollowShownAgainTakesItsPoseAtOnce) {
    auto& runner = scene.CreateObject("Runner");
    auto& cam = RideBehind(Camera("Follow", 10, {0, 0, 0}), runner);
    cam.Damping = {1, 1, 1};
    cam.TurnDamping = 1;
    auto& other = Camera("Other", 20, {0, 50, 0});
    other.SetEnabled(false);
    Frames(1);
    ExpectNear(Shown(), {0, 5, -6});

    other.SetEnabled(true);
    Frames(2);
    runner.GetTransform().SetPositionAndRotation({30, 0, 30}, Euler({0, 90, 0}));
    Frames(2);
    other.SetEnabled(false);
    Frames(1);
    // Behind a runner heading +X, with no swoop from where the camera was left.
    ExpectNear(Shown(), {24, 5, 30});
    EXPECT_NEAR(cam.Heading(), 90, 1e-3f);
}

// ---- impulses ---------------------------------------------------------------------

class FxImpulse : public FxTest {
protected:
    // Builds a main camera that carries both the brain and the listener, and a level camera at
    // height 5. The frame at the end lets the brain take that pose before any impulse, so a test
    // can read a shake directly as the distance from 5.
    FxImpulse() {
        auto& main = scene.CreateObject("Main Camera");
        main.AddComponent<CameraBrain>();
        listener = &main.AddComponent<ImpulseListener>();
        auto& cam = scene.CreateObject("Level Camera");
        cam.GetTransform().SetPosition({0, 5, 0});
        cam.AddComponent<VirtualCamera>();
        source = &scene.CreateObject("Press").AddComponent<ImpulseSource>();
        source->Frequency = 0;  // a plain push, so the envelope shows frame by frame
        Frames(1);
    }
    float ShownY() const { return listener->GetTransform().Position().y; }
    ImpulseListener* listener = nullptr;
    ImpulseSource* source = nullptr;
};

// The impulse is made between frames, so the first frame already sees it an eighth of a second
// old: 2 * 0.75 * 0.75 = 1.125 downwards. It is dropped in the frame where its age reaches its
// duration.
TEST_F(FxImpulse, ShakeFadesAlongItsEnvelopeToNothing) {
    source->Force = 2;
    source->GenerateImpulse();
    // Velocity (0, -1, 0) * Force 2 * (1 - age / 0.5)^2 at ages 1/8, 2/8, 3/8, 4/8.
    for (float expected : {-1.125f, -0.5f, -0.125f, 0.0f}) {
        Frames(1);
        EXPECT_NEAR(ShownY(), 5 + expected, 1e-5f);
    }
    EXPECT_EQ(world.Get<ImpulseSystem>().LiveCount(), 0u);
    Frames(2);
    // Compared exactly: the shake is laid over a pose taken afresh each frame, so no offset may
    // build up in the transform.
    EXPECT_EQ(ShownY(), 5);
    EXPECT_EQ(source->ImpulseCount(), 1);
}

TEST_F(FxImpulse, ImpulsesAddUpAndScaleWithForceAndGain) {
    source->GenerateImpulse();      // Force 1
    source->GenerateImpulse(3.0f);  // overrides Force for this one
    listener->Gain = 0.5f;
    Frames(1);
    // The forces 1 and 3 add up to 4, the envelope at an eighth of a second is 0.75 squared,
    // 0.5625, and the gain halves it, so the camera is 1.125 below its place.
    EXPECT_NEAR(ShownY(), 5 - 0.5f * 4 * 0.5625f, 1e-5f);
    EXPECT_EQ(source->ImpulseCount(), 2);
    EXPECT_EQ(world.Get<ImpulseSystem>().GeneratedCount(), 2);

    // Both impulses are only 0.25 s old in the next frame and still live, so the return to 5 comes
    // from the listener being off, not from the shake having ended.
    listener->SetEnabled(false);  // a switched-off listener feels nothing
    Frames(1);
    EXPECT_EQ(ShownY(), 5);
}

// Asks the system for its signal at chosen times instead of running frames, which samples the
// shake every 5 ms, finer than the frame step would. Reaching beyond 0.05 both ways shows that it
// really swings; a signal of zero would also stay inside the envelope.
TEST_F(FxImpulse, OscillatingShakeStaysInsideItsEnvelope) {
    source->Frequency = 12;
    source->GenerateImpulse();
    auto& impulses = world.Get<ImpulseSystem>();
    double start = world.GetClock().Time;
    bool wentUp = false, wentDown = false;
    for (int i = 0; i < 100; ++i) {
        double age = 0.005 * i;
        float y = impulses.SignalAt(start + age).y;
        float envelope = static_cast<float>((1 - age / 0.5) * (1 - age / 0.5));
        EXPECT_LE(std::abs(y), envelope + 1e-6f);
        wentUp |= y > 0.05f;
        wentDown |= y < -0.05f;
    }
    EXPECT_TRUE(wentUp && wentDown);
    EXPECT_EQ(impulses.SignalAt(start + 0.5).y, 0.0f);
}

// ---- haptics ----------------------------------------------------------------------

using FxHaptics = FxTest;

TEST_F(FxHaptics, CountsEachStrengthAndTellsSubscribers) {
    std::vector<HapticStrength> heard;
    world.Get<HapticsSystem>().Played().Subscribe([&](const HapticStrength& s) { heard.push_back(s); });

    Haptics::Play(HapticStrength::Medium);
    Haptics::Play(HapticStrength::Heavy);
    Haptics::Play(HapticStrength::Medium);
    EXPECT_EQ(Haptics::Count(HapticStrength::Soft), 0);
    EXPECT_EQ(Haptics::Count(HapticStrength::Medium), 2);
    EXPECT_EQ(Haptics::Count(HapticStrength::Heavy), 1);
    EXPECT_EQ(heard, (std::vector{HapticStrength::Medium, HapticStrength::Heavy, HapticStrength::Medium}));

    {
        // Making a world makes it the current one, and the outer world is current again when this
        // one goes out of scope. The Soft played inside reaches neither the outer counts nor the
        // outer subscriber, which still has three entries.
        World other;  // the facade follows the current world
        Haptics::Play(HapticStrength::Soft);
        EXPECT_EQ(Haptics::Count(HapticStrength::Soft), 1);
        EXPECT_EQ(Haptics::Count(HapticStrength::Medium), 0);
    }
    EXPECT_EQ(Haptics::Count(HapticStrength::Soft), 0);
    EXPECT_EQ(heard.size(), 3u);

    // Only the counts are reset. The subscription survives, so the next Play is heard as a fourth
    // entry.
    Haptics::ResetCounts();
    EXPECT_EQ(Haptics::Count(HapticStrength::Medium), 0);
    EXPECT_EQ(Haptics::Count(HapticStrength::Heavy), 0);
    Haptics::Play(HapticStrength::Soft);
    EXPECT_EQ(Haptics::Count(HapticStrength::Soft), 1);
    EXPECT_EQ(heard, (std::vector{HapticStrength::Medium, HapticStrength::Heavy, HapticStrength::Medium,
                                  HapticStrength::Soft}));
}

// ---- templates --------------------------------------------------------------------

using FxTemplate = FxTest;

// Builds a whole rig from text and runs one frame. The transition names no wanted value, yet the
// bool that defaults to true starts its clip, and the camera lands at the gem's (0, 0, 5) plus its
// offset, (0, 2, 1).
TEST_F(FxTemplate, EffectsAreAuthoredInTemplates) {
    Json doc = Json::parse(R"({
      "name": "Rig",
      "children": [
        { "name": "Gem", "id": "gem", "position": [0, 0, 5] },
        { "name": "Cam", "components": [ { "type": "VirtualCamera", "fields": {
            "Priority": 30, "Follow": "@gem", "FollowOffset": [0, 2, -4], "FieldOfView": 50 } } ] },
        { "name": "Body", "components": [ { "type": "Animator", "fields": {
            "Parameters": [ { "Name": "run", "Kind": "Bool", "DefaultBool": true },
                            { "Name": "play", "Kind": "Trigger" } ],
            "Clips": [ { "Name": "Run", "Duration": 0.5, "State": "Running" } ],
            "Transitions": [ { "Parameter": "run", "Clip": "Run" } ] } } ] },
        { "name": "Sparks", "components": [ { "type": "ParticleSystem", "fields": {
            "StartColor": "#ff0000", "Loop": false, "PlayOnAwake": false } } ] },
        { "name": "Press", "components": [ { "type": "ImpulseSource", "fields": { "Force": 3 } } ] }
      ]
    })");
    ReadContext ctx("rig.json");
    auto tree = ReadObjectNode(doc, ctx, "");
    // Must follow the reading of the whole tree and come before the first frame: the camera's
    // Follow names the gem by its id, and the pose checked below depends on that link.
    ctx.ResolveDeferred();
    GameObject& rig = scene.Adopt(std::move(tree));
    auto* brain = &scene.CreateObject("Main Camera").AddComponent<CameraBrain>();
    Frames(1);

    auto* animator = rig.FindChild("Body")->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CurrentClip(), "Run");
    EXPECT_FALSE(animator->IsTriggerSet("play"));
    EXPECT_EQ(brain->ActiveCamera(), rig.FindChild("Cam")->GetComponent<VirtualCamera>());
    ExpectNear(brain->GetTransform().Position(), {0, 2, 1});
    EXPECT_EQ(brain->FieldOfView(), 50);
    auto* sparks = rig.FindChild("Sparks")->GetComponent<ParticleSystem>();
    EXPECT_FALSE(sparks->IsPlaying());
    EXPECT_EQ(sparks->StartColor, (Rgba{1, 0, 0, 1}));
    EXPECT_EQ(rig.FindChild("Press")->GetComponent<ImpulseSource>()->Force, 3);
    EXPECT_TRUE(Warnings().empty());

    Json bad = Json::parse(R"({ "name": "Body", "components": [ { "type": "Animator", "fields": {
        "Parameters": [ { "Name": "x", "Kind": "Flag" } ] } } ] })");
    ReadContext badCtx("body.json");
    try {
        ReadObjectNode(bad, badCtx, "");
        // FAIL records the failure and returns from the test rather than throwing, so the catch
        // below cannot swallow it.
        FAIL() << "a parameter kind outside the four was accepted";
    } catch (const TemplateError& e) {
        // Looks for the list of kinds anywhere in the message, so the path in front of it may
        // change without breaking the test.
        EXPECT_NE(std::string(e.what()).find("expected one of Bool, Trigger, Float, Int"), std::string::npos) << e.what();
    }
}

}  // namespace
