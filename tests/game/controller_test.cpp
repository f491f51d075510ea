// The two runners, driven by scripted fingers frame by frame: how a drag becomes a
// sideways offset, how the gates' records change speed and pin the body, and how
// each runner announces the end of its track exactly once.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Control/BasicController.h"
#include "Control/ControlEvents.h"
#include "Control/SplineController.h"
#include "Control/SteerFeel.h"
#include "Flow/LevelEvents.h"
#include "GameFixture.h"
#include "Models/PlayerAnimator.h"
#include "Utility/MessageBus.h"
#include "engine/core/Scene.h"
#include "engine/fx/Animator.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedFingerSource.h"
#include "engine/log/Log.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"

namespace {

using namespace Vorel;
using Control::LockPositionEvent;
using Control::SpeedModifierEvent;
using Engine::Vec2;
using Engine::Vec3;
using Utility::MessageBus;

using Testing::c_dt;
// Half of a 1080 by 1920 screen. The drags below change x alone.
const Vec2 c_middle{540, 960};

/// A body with an animator that declares "run", so the controllers' calls land.
Engine::Animator& AddRunAnimator(Engine::GameObject& body) {
    auto& animator = body.AddComponent<Engine::Animator>();
    animator.Parameters.push_back({.Name = "run"});
    body.AddComponent<Models::PlayerAnimator>();
    return animator;
}

// Common ground for both runners: scripted fingers as the input source and a note of when each end
// of track was announced.
class ControllerFixture : public Testing::GameFixture {
protected:
    // One fixed step is as long as one frame. The base classes are built first, so the world
    // exists, and `fingers` is already set by its member initializer when the body hands it over.
    ControllerFixture() : GameFixture(c_dt, {.Seed = 1, .FixedDeltaTime = c_dt}) {
        Engine::Input::SetSource(fingers);
        MessageBus::OnEvent<Flow::RunnerFinishedEvent>().Subscribe(
            [this](const Flow::RunnerFinishedEvent&) { finishedAt.push_back(Engine::Time::FrameCount()); });
    }


    /// Drags finger `id` by `dx` pixels a frame for `frames` frames.
    void Drag(int id, float dx, int frames, float dt = c_dt) {
        // The finger moves before the frame is stepped, so each frame sees exactly one movement of
        // `dx`.
        for (int i = 0; i < frames; ++i) {
            fingers->MoveBy(id, {dx, 0});
            Frames(1, dt);
        }
    }

    std::shared_ptr<Engine::ScriptedFingerSource> fingers = std::make_shared<Engine::ScriptedFingerSource>();
    std::vector<long> finishedAt;
};

// Puts a body on a straight track of 100 units along z, so z / 100 is the share covered and the
// sideways offset is plain x. The constructor already runs one frame, so tests that care about
// what happens before it need another fixture.
class SplineControllerTest : public ControllerFixture {
protected:
    SplineControllerTest() {
        auto& track = scene.CreateObject("Track");
        spline = &track.AddComponent<Engine::Spline>();
        spline->SetPoints({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}});
        auto& body = scene.CreateObject("Body");
        follower = &body.AddComponent<Engine::SplineFollower>();
        follower->Spline = spline;
        animator = &AddRunAnimator(body);
        controller = &body.AddComponent<Control::SplineController>();
        Frames(1);  // the first frame: the controller finds its parts
    }

    // Where the body is now, as opposed to TargetOffset(), the place it is closing on.
    float Offset() const { return follower->MotionOffset.x; }
    float Speed() const { return follower->FollowSpeed; }
    void Publish(float modifier, float steer) {
        SpeedModifierEvent ev;
        ev.Modifier = modifier;
        ev.SteerModifier = steer;
        MessageBus::Publish(ev);
    }
    void Lock(bool lock, float x = 0) {
        LockPositionEvent ev;
        ev.Lock = lock;
        ev.XPos = x;
        MessageBus::Publish(ev);
    }

    Engine::Spline* spline = nullptr;
    Engine::SplineFollower* follower = nullptr;
    Engine::Animator* animator = nullptr;
    Control::SplineController* controller = nullptr;
};

TEST_F(SplineControllerTest, ActivationAloneRunsTheBodyAtMoveSpeedAndProgressIsTheShareCovered) {
    EXPECT_EQ(Speed(), 0) << "stopped until the level plays";
    controller->SetActive(true);
    EXPECT_EQ(Speed(), 8);
    Frames(60 * 5);
    // 8 units a second for five seconds on a 100-unit track.
    EXPECT_NEAR(controller->GetProgress(), 0.4f, 1e-3f);
    EXPECT_NEAR(follower->Owner().GetTransform().Position().z, 40, 0.05f);
    controller->SetActive(false);
    EXPECT_EQ(Speed(), 0);
    // Compared exactly after 30 more frames, since a stopped runner must not creep at all.
    const float stoppedAt = controller->GetProgress();
    Frames(30);
    EXPECT_EQ(controller->GetProgress(), stoppedAt);
}

// Built on GameFixture directly because SplineControllerTest steps a frame in its constructor, and
// this case is about activation before that frame.
class SplineControllerStart : public Testing::GameFixture {};

TEST_F(SplineControllerStart, ALevelStartedBeforeTheFirstFrameKeepsRunning) {
    // The game screen may start a level in the very frame the level was copied in,
    // before the controller's first frame; that frame must not stop the runner again.
    auto& track = scene.CreateObject("Track");
    auto& spline = track.AddComponent<Engine::Spline>();
    spline.SetPoints({{0, 0, 0}, {0, 0, 100}});
    auto& body = scene.CreateObject("Body");
    auto& follower = body.AddComponent<Engine::SplineFollower>();
    follower.Spline = &spline;
    auto& controller = body.AddComponent<Control::SplineController>();
    controller.SetActive(true);
    Frames(60);
    EXPECT_EQ(follower.FollowSpeed, 8);
    // 60 frames of 8/60 make 8 units; the tolerance leaves room for about one frame's travel,
    // 0.13.
    EXPECT_NEAR(body.GetTransform().Position().z, 8, 0.2f);
}

TEST_F(SplineControllerTest, OnlyAFingerPutDownWhileActiveSteersAndOnlyOne) {
    fingers->Press(1, c_middle);
    Frames(1);
    controller->SetActive(true);
    Drag(1, 30, 20);
    EXPECT_EQ(Offset(), 0) << "a finger that was down before activation is not taken over";
    EXPECT_EQ(controller->TargetOffset(), 0);

    fingers->Press(2, c_middle);
    Drag(2, 30, 10);
    const float steered = Offset();
    EXPECT_GT(steered, 0) << "the next finger down steers";
    fingers->Press(3, c_middle);
    // Were finger 3 steering, these strong moves to the left would pull the offset down. Finger 2
    // is still held, so the body goes on closing on its target, hence "at least" rather than
    // "equal" below.
    for (int i = 0; i < 10; ++i) {
        fingers->MoveBy(3, {-200, 0});
        Frames(1);
    }
    EXPECT_GE(Offset(), steered) << "a second finger's movement does not steer";

    fingers->Release(2);
    Frames(1);
    const float lifted = Offset();
    Drag(3, -30, 10);
    EXPECT_EQ(Offset(), lifted) << "a finger that came down while another steered never takes over";
    // Closing on the target takes a held steering finger. At a twelfth of the remaining way per
    // frame the body had not arrived when finger 2 was lifted, so the gap stays.
    EXPECT_LT(Offset(), controller->TargetOffset()) << "the body stays short of the target once the finger is up";
}

TEST_F(SplineControllerTest, SteeringClosesOnAClampedTargetAndALongFrameJumpsToIt) {
    controller->SetActive(true);
    fingers->Press(1, c_middle);
    Frames(1);
    // dx 60 at 60 fps with SteerSpeed 3: the target moves 3 units a frame, far past the band.
    fingers->MoveBy(1, {60, 0});
    Frames(1);
    EXPECT_EQ(controller->TargetOffset(), 2);
    // The target is 2 away and the share is 5/60, so the first frame moves the body about 0.167.
    EXPECT_NEAR(Offset(), 2 * c_dt * 5, 1e-6f) << "the share dt x Responsiveness of the way";
    Drag(1, 600, 120);
    EXPECT_EQ(controller->TargetOffset(), 2) << "the band holds however far the drag goes";
    // Each frame leaves 11/12 of the gap, so after 120 frames far less than 0.01 remains.
    EXPECT_GT(Offset(), 1.99f);
    EXPECT_LE(Offset(), 2);

    // A quarter-second frame: dt x Responsiveness is above 1, so the body lands on the target.
    fingers->MoveBy(1, {-4, 0});
    // 0.25 s is below the third of a second at which the world caps a frame, so it counts in full.
    // The share would be 0.25 x 5 = 1.25; uncapped, it would carry the body from 2 past the target
    // of -1 to -1.75.
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(controller->TargetOffset(), 2 - 4 * 0.25f * 3);
    EXPECT_FLOAT_EQ(Offset(), controller->TargetOffset());
}

TEST_F(SplineControllerTest, GateRecordsScaleTheSpeedsWhetherOrNotTheRunnerIsActive) {
    struct Case {
        float Modifier, Steer;
        float Speed, SteerSpeed;
    };
    // The modifiers scale the base speeds of 8 and 3, not the current ones: 0.4 gives 3.2, the
    // next record of 1 gives 8 again, and 0.25 after a full stop gives 2.
    const Case cases[] = {{0.4f, 0.2f, 3.2f, 0.6f}, {1, 1, 8, 3}, {0, 1, 0, 3}, {0.25f, 0, 2, 0}};
    for (bool active : {false, true}) {
        controller->SetActive(active);
        for (const Case& c : cases) {
            Publish(c.Modifier, c.Steer);
            EXPECT_FLOAT_EQ(Speed(), c.Speed) << c.Modifier << " active " << active;
            EXPECT_FLOAT_EQ(controller->SteerSpeed, c.SteerSpeed) << c.Steer << " active " << active;
        }
    }
    // Steering resumes from where the body is, not from the old target.
    Publish(1, 1);
    fingers->Press(1, c_middle);
    Drag(1, 60, 3);
    // Makes sure the target has run ahead of the body, which covers a twelfth of the gap per
    // frame; otherwise the equality after the next record would prove nothing.
    ASSERT_EQ(controller->TargetOffset(), 2);
    Publish(0.5f, 1);
    EXPECT_EQ(controller->TargetOffset(), Offset());
}

TEST_F(SplineControllerTest, ALockPinsTheBodyAtOnceAndFingerMovementWaitsForTheRelease) {
    controller->SetActive(true);
    fingers->Press(1, c_middle);
    Drag(1, 10, 5);
    const float target = controller->TargetOffset();
    Lock(true, -1.5f);
    EXPECT_EQ(Offset(), -1.5f) << "at once, before any frame";
    Drag(1, 60, 30);
    EXPECT_EQ(Offset(), -1.5f);
    // The drag's target survives the lock although the body is pinned elsewhere, so the two differ
    // until a speed record brings them together.
    EXPECT_EQ(controller->TargetOffset(), target) << "locked movement changes neither the target nor the body";
    EXPECT_NEAR(follower->Owner().GetTransform().Position().x, -1.5f, 1e-5f) << "the follower puts it there";

    // This record carries XPos 0, yet the body stays at -1.5: the position counts when locking,
    // not when releasing.
    Lock(false);
    EXPECT_EQ(Offset(), -1.5f) << "a release moves nothing";
    // A speed record sets the target to the body's present offset. Without it the old target, to
    // the right of the pin, would still stand.
    Publish(1, 1);
    EXPECT_EQ(controller->TargetOffset(), -1.5f) << "and steering goes on from the pin";
    // One frame of 10 pixels moves the target by 10/60 x 3 = 0.5 to -1, and the body takes its
    // first small step towards it.
    Drag(1, 10, 1);
    EXPECT_GT(Offset(), -1.5f);
}

TEST_F(SplineControllerTest, WithMoveWhenFingerDownTheFingerStartsAndStopsTheRunner) {
    controller->MoveWhenFingerDown = true;
    controller->SetActive(true);
    EXPECT_EQ(Speed(), 8) << "activation alone starts it";
    // Slows the runner to 2, so the 8 after the press can come from the finger alone.
    Publish(0.25f, 1);
    fingers->Press(1, c_middle);
    Frames(1);
    EXPECT_EQ(Speed(), 8) << "a finger down restarts at the full speed, even in a gate's slowdown";
    EXPECT_TRUE(animator->GetBool("run"));
    fingers->Release(1);
    Frames(1);
    EXPECT_EQ(Speed(), 0);
    EXPECT_FALSE(animator->GetBool("run"));

    // The controller is still active and its speed is 0 from the release, so a press that still
    // started the runner would show.
    controller->MoveWhenFingerDown = false;
    fingers->Press(2, c_middle);
    Frames(1);
    EXPECT_EQ(Speed(), 0) << "without the setting, fingers leave the speed alone";
}

TEST_F(SplineControllerTest, SetYOffsetEasesToExactlyTheOffsetInHalfASecond) {
    // A value other than zero, so that an easing which also wrote x would be noticed.
    follower->MotionOffset.x = 0.75f;
    controller->SetYOffset(1);
    std::vector<float> ys;
    // Runs 15 frames past the half second to show that the offset holds once it has arrived.
    for (int f = 0; f < 45; ++f) {
        Frames(1);
        ys.push_back(follower->MotionOffset.y);
    }
    // The first step runs with the call, so frame 14 is the fifteenth thirtieth of the way.
    EXPECT_NEAR(ys[13], 0.5f, 1e-5f);
    // Counting the step made by the call, the thirtieth falls on frame 29, which is ys[28]; this
    // is the frame after it.
    EXPECT_EQ(ys[29], 1.0f) << "exactly there after half a second";
    EXPECT_EQ(ys.back(), 1.0f) << "and stays";
    EXPECT_EQ(follower->MotionOffset.x, 0.75f) << "x is left alone";
    // The offset may rest but not fall, which rules out an overshoot that swings back.
    for (size_t i = 1; i < ys.size(); ++i) EXPECT_GE(ys[i], ys[i - 1]);
}

TEST_F(SplineControllerTest, TheEndOfTheTrackIsAnnouncedOnceAndStopsTheFollower) {
    controller->SetActive(true);
    Publish(3, 1);  // 24 units a second: about 4.2 s to the end
    // 360 frames, well beyond the 4.2 s needed, so a repeated announcement at the end would be
    // counted too.
    Frames(60 * 6);
    ASSERT_EQ(finishedAt.size(), 1u);
    EXPECT_FALSE(follower->Enabled());
    EXPECT_FLOAT_EQ(controller->GetProgress(), 1);
    // Sent back and run again, the same level does not finish twice.
    follower->SetEnabled(true);
    // Ten units before the end: 1.25 s at the plain speed of 8, so the two seconds below leave
    // time for a second arrival.
    follower->SetPercent(0.9);
    Frames(60 * 2);
    EXPECT_EQ(finishedAt.size(), 1u);
}

TEST_F(SplineControllerTest, WithoutAFollowerItStandsStillAndSaysNothing) {
    log.Clear();
    auto& lone = scene.CreateObject("Lone");
    // This object has no SplineFollower, and the calls below go through those that would otherwise
    // write to one.
    auto& bare = lone.AddComponent<Control::SplineController>();
    fingers->Press(1, c_middle);
    Frames(1);
    bare.SetActive(true);
    Drag(1, 30, 5);
    Publish(0.5f, 1);
    bare.SetYOffset(1);
    Frames(40);
    EXPECT_EQ(bare.GetProgress(), 0);
    // The fixture's own runner hears the speed record too, even while inactive, but 40 frames at 4
    // units a second take it less than 3 units along its 100.
    EXPECT_TRUE(finishedAt.empty());
}

/// A drag over a third of the screen's width, spread over half a second, takes the
/// body from the centre line to the edge of a standard track on any screen.
TEST_F(SplineControllerTest, AThirdOfTheScreenSteersToTheTracksEdgeOnEveryScreen) {
    Control::ApplySteerFeel(Engine::Input::System());
    controller->SetActive(true);
    int id = 1;
    for (Vec2 screen : {Vec2{720, 1280}, Vec2{1080, 1920}, Vec2{1440, 3120}}) {
        SCOPED_TRACE(screen.x);
        Engine::Input::System().SetScreenSize(screen);
        follower->MotionOffset.x = 0;
        // A speed record copies the body's offset, just set to 0, into the target, so each screen
        // starts afresh.
        Publish(1, 1);  // the target starts from the centre line
        fingers->Press(id, screen * 0.5f);
        Frames(1);
        // A third of the width in 30 equal moves: 8 pixels a frame at 720 wide, 16 at 1440. The
        // same offset must result, so what counts is the share of the screen, not the pixels.
        Drag(id, screen.x / 3 / 30, 30);
        EXPECT_NEAR(controller->TargetOffset(), Control::c_trackHalfWidth, 1e-3f);
        // About half a percent of the gap is left after 60 frames at 11/12 each, which fits the
        // tolerance below.
        Frames(60);  // held still while the body catches up
        EXPECT_NEAR(Offset(), Control::c_trackHalfWidth, 0.02f);
        fingers->Release(id++);
        Frames(1);
    }
}

// The free runner has no spline: it moves its own transform towards an object tagged "Finish" at z
// 100. No frame is run here, so a test can still change the scene before the controller's first
// one.
class BasicControllerTest : public ControllerFixture {
protected:
    BasicControllerTest() {
        auto& finish = scene.CreateObject("Finish");
        finish.Tag = "Finish";
        finish.GetTransform().SetPosition({0, 0, 100});
        body = &scene.CreateObject("Body");
        animator = &AddRunAnimator(*body);
        controller = &body->AddComponent<Control::BasicController>();
    }

    float Z() const { return body->GetTransform().Position().z; }

    Engine::GameObject* body = nullptr;
    Engine::Animator* animator = nullptr;
    Control::BasicController* controller = nullptr;
};

TEST_F(BasicControllerTest, RunsToTheFinishAndAnnouncesItOnTheFirstFrameBeyond) {
    Frames(1);
    controller->SetActive(true);
    // 375 x 8/60 = 50 units, half the way to the finish.
    Frames(375);  // 6.25 s at 8 units a second
    EXPECT_NEAR(controller->GetProgress(), 0.5f, 1e-3f);
    EXPECT_TRUE(animator->GetBool("run"));
    // The list is checked before each step, so an announcement made at or before z 100 fails here,
    // and the one expected must come in the very frame that crosses it.
    while (Z() <= 100) {
        EXPECT_TRUE(finishedAt.empty());
        Frames(1);
    }
    ASSERT_EQ(finishedAt.size(), 1u);
    EXPECT_EQ(finishedAt[0], Engine::Time::FrameCount());
    Frames(60);
    EXPECT_EQ(finishedAt.size(), 1u);
}

TEST_F(BasicControllerTest, InactiveItNeitherMovesNorSeesTheFinishAndGateRecordsChangeNothing) {
    // Beyond the finish at 100, so a check that ignored the active state would announce at once.
    body->GetTransform().SetPosition({0, 0, 150});
    Frames(30);
    EXPECT_EQ(Z(), 150);
    EXPECT_TRUE(finishedAt.empty()) << "already past the finish, but not running";

    body->GetTransform().SetPosition({0, 0, 0});
    controller->SetActive(true);
    SpeedModifierEvent slow;
    slow.Modifier = 0;
    // Modifier 0 would bring the spline runner to a halt; this one still covers its full 8 units
    // in 60 frames.
    MessageBus::Publish(slow);
    LockPositionEvent lock;
    lock.Lock = true;
    lock.XPos = 1;
    MessageBus::Publish(lock);
    Frames(60);
    EXPECT_NEAR(Z(), 8, 1e-3f) << "gates do not slow the free runner";
    EXPECT_EQ(body->GetTransform().Position().x, 0) << "nor pin it";
}

TEST_F(BasicControllerTest, SteersWithinItsBandAndWithMoveWhenFingerDownMovesOnlyWhileHeld) {
    controller->MoveWhenFingerDown = true;
    Frames(1);
    controller->SetActive(true);
    // Active but untouched: with MoveWhenFingerDown set, activation does not start this runner,
    // unlike the one on the spline.
    Frames(30);
    EXPECT_EQ(Z(), 0) << "no finger, no forward motion";
    fingers->Press(1, c_middle);
    Frames(1);
    EXPECT_TRUE(animator->GetBool("run"));
    Drag(1, -400, 120);
    EXPECT_GE(body->GetTransform().Position().x, -2) << "the band holds";
    EXPECT_LT(body->GetTransform().Position().x, -1.99f);
    // One frame after the press plus 120 of dragging make 121 held frames, about 16.1 units.
    EXPECT_NEAR(Z(), 121 * c_dt * 8, 1e-3f) << "forward with each held frame";
    fingers->Release(1);
    Frames(30);
    EXPECT_FALSE(animator->GetBool("run"));
    // The same distance as before the release: 30 frames without a finger add nothing, so the
    // runner does not coast.
    EXPECT_NEAR(Z(), 121 * c_dt * 8, 1e-3f);
}

TEST_F(BasicControllerTest, WithoutAFinishItSaysSoOnceAndRunsOn) {
    log.Clear();
    // Removed before any frame has run, so the controller's first look for the tag finds nothing.
    scene.DestroyImmediate(*scene.FindWithTag("Finish"));
    Frames(1);
    controller->SetActive(true);
    // 1200 frames at 8/60 reach 160, well past where the finish stood.
    Frames(60 * 20);
    EXPECT_NEAR(Z(), 160, 0.01f);
    EXPECT_TRUE(finishedAt.empty());
    EXPECT_EQ(controller->GetProgress(), 0);
    // The whole list of info lines since the clear is compared, so repeating the message in a
    // later frame would fail.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Info),
              (std::vector<std::string>{
                  "You don't have an object tagged finish. Runner finish event will not be published."}));
}

}  // namespace
