/*
 * Runs tweens in a World, frame by frame, and checks what they write, when they complete and how
 * they stop. Apart from the ease curves, which are tested as plain functions, the tests build a
 * Stage, start tweens on its objects, step to an absolute frame number and compare a transform or
 * Value. Those numbers come from the static Time::FrameCount and are expected to begin again with
 * a new Stage, so cases in a table don't share one. Callbacks and handles are checked beside the
 * values, because the last write, the completion and going inactive belong to the same frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/Tweens.h"

using namespace Engine;

namespace {

// Ten frames make a second, so in tests that keep this step frame n is read after n/10 seconds: a
// linear one second tween from 0 to 10 shows 5 at frame 5.
constexpr float c_dt = 0.1f;
// Allowance per component for the float error of summed frame times and of rotations. Where a
// tween must land on its end exactly, the tests use EXPECT_EQ instead.
constexpr float c_near = 1e-4f;

/// A world with a parent at x = 100 and a child at its origin, plus plain values for To.
struct Stage {
    // The members below are initialised in this order and lean on one another: Parent needs Game,
    // Thing needs Parent, and T needs Thing. Reordering them would bind references through members
    // not yet built.
    World Game;
    GameObject& Parent = Game.GetScene().CreateObject("Parent");
    GameObject& Thing = Game.GetScene().CreateObject("Thing", &Parent);
    Transform& T = Thing.GetTransform();
    float Value = 0;
    Rgba Color{0, 0, 0, 1};
    float Dt = c_dt;  ///< seconds per frame

    // Thing keeps local position zero, so it sits at x = 100 in the world. World and local
    // readings therefore differ by 100 in x, and a tween that wrote in the wrong space would show
    // it.
    Stage() { Parent.GetTransform().SetPosition({100, 0, 0}); }
    /// Steps frames of Dt until `frame` frames have run.
    void RunTo(long frame) {
        while (Time::FrameCount() < frame) Game.Step(Dt);
    }
    // Tweens Value from whatever it holds when the tween starts. The lambdas capture this, so the
    // Stage has to stay in place while the tween lives. Passing Thing as the owner is what lets a
    // kill or a destruction of Thing reach this tween too.
    TweenHandle ToValue(float to, float duration) {
        return Tweens::To([this] { return Value; }, [this](float v) { Value = v; }, to, duration, &Thing);
    }
};

// The forward vector of an object turned by this angle about Y: 0 degrees looks along +Z and 90
// along +X. Comparing directions avoids the ambiguity of angles, since 350 and -10 degrees give
// the same vector.
Vec3 Yaw(float degrees) { return {std::sin(degrees * c_degToRad), 0, std::cos(degrees * c_degToRad)}; }

void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, c_near);
    EXPECT_NEAR(actual.y, expected.y, c_near);
    EXPECT_NEAR(actual.z, expected.z, c_near);
}

// One row of the curve table: Make starts the tween on a new Stage, and Read turns the result into
// a Vec3 so that floats, colours and directions share one comparison. The frames in At must
// ascend, because RunTo can't go back and would leave a later frame's value to be read.
struct ValueCase {
    std::string Name;
    std::function<void(Stage&)> Make;
    std::function<Vec3(Stage&)> Read;
    std::vector<std::pair<long, Vec3>> At;  ///< frame (of 0.1 s) -> value read after it
    float TimeScale = 1;
};

// World position includes the parent's 100 in x, which the local reading below leaves out.
Vec3 ReadWorld(Stage& s) { return s.T.Position(); }
Vec3 ReadLocal(Stage& s) { return s.T.LocalPosition(); }
Vec3 ReadScale(Stage& s) { return s.T.LocalScale(); }
Vec3 ReadForward(Stage& s) { return s.T.Forward(); }

TEST(Tween, EachKindWritesItsCurveAtKnownTimes) {
    // Expected values are worked out by hand from the curve. A punch is strength * (1 - t) *
    // sin(pi * vibrato * t), with backward swings multiplied by elasticity: strength 2 at t = 0.2
    // gives 1.6 * sin(0.2 pi). A hop is the parabola 4 * power * h * (1 - h), h being the progress
    // within that hop: for two hops of power 3 over 2 seconds, frame 2 is h = 0.2, so 12 * 0.2 *
    // 0.8 = 1.92.
    const std::vector<ValueCase> cases = {
        {"move, linear: the midpoint at half time, in world space",
         [](Stage& s) { Tweens::Move(s.T, {110, 0, 0}, 1).SetEase(Ease::Linear); }, ReadWorld,
         {{1, {101, 0, 0}}, {5, {105, 0, 0}}, {10, {110, 0, 0}}, {12, {110, 0, 0}}}},
        {"move, default out-quad: three quarters at half time",
         [](Stage& s) { Tweens::Move(s.T, {110, 0, 0}, 1); }, ReadWorld, {{5, {107.5f, 0, 0}}}},
        {"move, relative: the end is an offset",
         [](Stage& s) { Tweens::Move(s.T, {0, 0, 8}, 1).SetEase(Ease::Linear).SetRelative(); }, ReadWorld,
         {{5, {100, 0, 4}}, {10, {100, 0, 8}}}},
        {"local move: under the parent",
         [](Stage& s) { Tweens::LocalMove(s.T, {4, 0, 0}, 1).SetEase(Ease::Linear); }, ReadLocal,
         {{5, {2, 0, 0}}, {10, {4, 0, 0}}}},
        {"scaled time: half speed takes twice the frames",
         [](Stage& s) { Tweens::LocalMove(s.T, {4, 0, 0}, 1).SetEase(Ease::Linear); }, ReadLocal,
         {{5, {1, 0, 0}}, {10, {2, 0, 0}}, {20, {4, 0, 0}}}, 0.5f},
        {"scale, in-quad", [](Stage& s) { Tweens::Scale(s.T, {3, 3, 3}, 1).SetEase(Ease::InQuad); }, ReadScale,
         {{5, {1.5f, 1.5f, 1.5f}}, {10, {3, 3, 3}}}},
        {"rotate from 350 to 10 degrees: through 0, not back round through 180",
         [](Stage& s) {
             // Sets the start before the tween is made. The way from 350 to 10 is 20 degrees
             // forward, so after 0.2 s it has turned 4 degrees and faces 354, the same as -6;
             // blending the raw angles would pass through 180 instead.
             s.T.SetEulerAngles({0, 350, 0});
             Tweens::Rotate(s.T, {0, 10, 0}, 1).SetEase(Ease::Linear);
         },
         ReadForward, {{2, Yaw(-6)}, {5, Yaw(0)}, {8, Yaw(6)}, {10, Yaw(10)}}},
        {"local rotate, relative: a quarter turn on top of the start",
         [](Stage& s) {
             // A start other than zero tells a relative turn from an absolute one: half of 90 on
             // top of 30 is 75, and the end is 120 rather than 90.
             s.T.SetLocalEulerAngles({0, 30, 0});
             Tweens::LocalRotate(s.T, {0, 90, 0}, 1).SetEase(Ease::Linear).SetRelative();
         },
         ReadForward, {{5, Yaw(75)}, {10, Yaw(120)}}},
        {"punch, one half-wave: out and back, exactly home",
         [](Stage& s) { Tweens::PunchPosition(s.T, {0, 2, 0}, 1, 1); }, ReadLocal,
         {{2, {0, 1.6f * std::sin(0.2f * 3.14159265f), 0}}, {5, {0, 1, 0}}, {10, {0, 0, 0}}}},
        {"punch, swings back past the start scaled by elasticity",
         [](Stage& s) { Tweens::PunchPosition(s.T, {0, 2, 0}, 1, 2, 0.5f); }, ReadLocal,
         {{3, {0, 2 * 0.7f * std::sin(0.6f * 3.14159265f), 0}},
          {7, {0, 2 * 0.3f * 0.5f * std::sin(1.4f * 3.14159265f), 0}},
          {10, {0, 0, 0}}}},
        {"punch scale", [](Stage& s) { Tweens::PunchScale(s.T, {1, 1, 1}, 1, 1, 0); }, ReadScale,
         {{5, {1.5f, 1.5f, 1.5f}}, {10, {1, 1, 1}}}},
        {"punch rotation", [](Stage& s) { Tweens::PunchRotation(s.T, {0, 90, 0}, 1, 1); }, ReadForward,
         {{5, Yaw(45)}, {10, Yaw(0)}}},
        {"jump, two hops: a peak of jumpPower midway through each, down between, at the end exactly",
         [](Stage& s) { Tweens::Jump(s.T, {110, 0, 0}, 3, 2, 2).SetEase(Ease::Linear); }, ReadWorld,
         {{2, {101, 1.92f, 0}}, {5, {102.5f, 3, 0}}, {10, {105, 0, 0}}, {15, {107.5f, 3, 0}}, {20, {110, 0, 0}}}},
        {"jump, relative and uphill",
         [](Stage& s) { Tweens::Jump(s.T, {0, 2, 10}, 1, 1, 1).SetEase(Ease::Linear).SetRelative(); }, ReadWorld,
         {{5, {100, 2, 5}}, {10, {100, 2, 10}}}},
        {"local jump: under the parent, home at the parent's origin",
         [](Stage& s) {
             // Starts away from the target so that both parts of the jump show: at half time x has
             // gone from 4 to 2 while the single hop is at its peak of 2.
             s.T.SetLocalPosition({4, 0, 0});
             Tweens::LocalJump(s.T, {0, 0, 0}, 2, 1, 1).SetEase(Ease::Linear);
         },
         ReadLocal, {{5, {2, 2, 0}}, {10, {0, 0, 0}}}},
        {"blendable move alone", [](Stage& s) { Tweens::BlendableMoveBy(s.T, {0, 0, 6}, 1).SetEase(Ease::Linear); },
         ReadWorld, {{5, {100, 0, 3}}, {10, {100, 0, 6}}}},
        {"to: a float, in-out-quad", [](Stage& s) { s.ToValue(10, 1).SetEase(Ease::InOutQuad); },
         [](Stage& s) { return Vec3(s.Value, 0, 0); }, {{2, {0.8f, 0, 0}}, {5, {5, 0, 0}}, {8, {9.2f, 0, 0}}}},
        {"to: a colour",
         [](Stage& s) {
             // Color starts as opaque black, so alpha runs down from 1 to 0 while red and green
             // rise. The reader below packs red, green and alpha into the Vec3, giving 0.5, 0.25
             // and 0.5 half way.
             Tweens::To([&s] { return s.Color; }, [&s](Rgba c) { s.Color = c; }, Rgba{1, 0.5f, 0, 0}, 1, &s.Thing)
                 .SetEase(Ease::Linear);
         },
         [](Stage& s) { return Vec3(s.Color.r, s.Color.g, s.Color.a); }, {{5, {0.5f, 0.25f, 0.5f}}}},
        {"to: a vector",
         [](Stage& s) {
             // The getter supplies the start, which is the untouched scale of 1, so half way to
             // (1, 2, 3) is (1, 1.5, 2). The x component has equal ends and must stay still.
             Tweens::To([&s] { return s.T.LocalScale(); }, [&s](Vec3 v) { s.T.SetLocalScale(v); }, Vec3(1, 2, 3), 1,
                        &s.Thing)
                 .SetEase(Ease::Linear);
         },
         ReadScale, {{5, {1, 1.5f, 2}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Stage stage;
        // Set for each case, also when it is 1, because the scale is static state and the half
        // speed case would otherwise slow the rows after it.
        Time::SetTimeScale(c.TimeScale);
        c.Make(stage);
        for (const auto& [frame, expected] : c.At) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            stage.RunTo(frame);
            ExpectNear(c.Read(stage), expected);
        }
    }
}

// Calls ApplyEase directly, without a World: first single points inside the curves, then the ends
// of the whole range of curves.
TEST(Tween, EasesHitTheirKnownPointsAndPinTheirEnds) {
    struct Point {
        Ease Curve;
        float T, Expected;
    };
    // The in-out curves are sampled at 0.25 and, for quad and cubic, also at 0.75, since each half
    // has its own formula. Back and elastic leave the range 0 to 1 on purpose: InBack gives
    // -0.0876975 at half time and OutBack mirrors it as 1.0876975.
    const std::vector<Point> points = {
        {Ease::Linear, 0.5f, 0.5f},        {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)}, {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.25f, (1 - std::sqrt(0.5f)) / 2}, {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutBounce, 0.9f, 0.988125f},
        {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const auto& p : points) {
        SCOPED_TRACE("ease " + std::to_string(static_cast<int>(p.Curve)) + " at " + std::to_string(p.T));
        EXPECT_NEAR(ApplyEase(p.Curve, p.T), p.Expected, 1e-5f);
    }
    // Walks the enum by number from 0 to OutElastic, so a curve placed after OutElastic isn't
    // covered until this bound moves.
    for (int e = 0; e <= static_cast<int>(Ease::OutElastic); ++e) {
        SCOPED_TRACE("ease " + std::to_string(e));
        const auto ease = static_cast<Ease>(e);
        // Exact comparison, since a tween has to begin and end precisely on its values. Progress
        // outside 0 to 1 is clamped, so an overshooting frame time can't push a value past its
        // end.
        EXPECT_EQ(ApplyEase(ease, 0), 0.0f);
        EXPECT_EQ(ApplyEase(ease, 1), 1.0f);
        EXPECT_EQ(ApplyEase(ease, -0.5f), 0.0f);
        EXPECT_EQ(ApplyEase(ease, 1.5f), 1.0f);
    }
}

TEST(Tween, TheFrameThatReachesTheEndWritesItExactlyThenCompletesOnce) {
    Stage stage;
    GameObject& root = stage.Game.GetScene().CreateObject("Root");
    Transform& t = root.GetTransform();
    // Values for which start + (end - start) * 1 rounds away from end in float.
    t.SetLocalPosition({0.3f, 0.7f, 1.1f});
    // Each component moves by a different amount, two down and one up, and is later compared with
    // EXPECT_EQ, so a final write computed by interpolation rather than taken from the end would
    // fail.
    const Vec3 end{0.1f, 0.2f, 3.7f};
    std::vector<long> completedOn;
    // Records the frame numbers instead of a count: the single entry 3 expected below proves both
    // that 0.3 s took three frames and that later frames didn't complete it again.
    TweenHandle handle = Tweens::LocalMove(t, end, 0.3f).OnComplete([&] { completedOn.push_back(Time::FrameCount()); });
    float lastValue = 0;
    stage.Value = 0.7f;
    // Reads Value inside the callback, which shows that the final write comes before the
    // completion. Were the order reversed, lastValue would hold the value of the frame before.
    stage.ToValue(0.1f, 0.3f).SetEase(Ease::InOutCubic).OnComplete([&] { lastValue = stage.Value; });
    stage.RunTo(2);
    EXPECT_TRUE(handle.IsActive());
    EXPECT_NE(t.LocalPosition(), end);
    // Runs well past the end so that a repeated completion or a stray late write would show in the
    // checks below.
    stage.RunTo(10);
    EXPECT_EQ(t.LocalPosition(), end);
    EXPECT_EQ(completedOn, std::vector<long>{3});
    EXPECT_EQ(lastValue, 0.1f);
    EXPECT_FALSE(handle.IsActive());
}

// Count is passed to SetLoops as it stands: 0 plays once like 1, and -1 repeats without end.
// CompletesOn can use 0 for never because a completion happens in frame 1 at the earliest.
struct LoopCase {
    std::string Name;
    int Count;
    LoopType Type;
    std::vector<std::pair<long, float>> At;
    long CompletesOn;  ///< 0: never
};

TEST(Tween, LoopsRestartYoyoOrBuildOnEachOther) {
    // All rows tween 0 to 10 in one second, linearly, so a pass takes ten frames. The frame that
    // finishes a pass shows its end, not the start of the next: restart reads 10 at frame 10 and 2
    // at frame 12. Yoyo reads 8 there, and incremental 12, since its second pass runs from 10 to
    // 20.
    const std::vector<LoopCase> cases = {
        {"restart twice", 2, LoopType::Restart, {{5, 5}, {10, 10}, {12, 2}, {15, 5}, {20, 10}, {25, 10}}, 20},
        {"yoyo twice: there and back", 2, LoopType::Yoyo, {{10, 10}, {12, 8}, {15, 5}, {20, 0}, {25, 0}}, 20},
        {"yoyo three times ends at the far end", 3, LoopType::Yoyo, {{20, 0}, {22, 2}, {30, 10}}, 30},
        {"incremental twice", 2, LoopType::Incremental, {{10, 10}, {12, 12}, {20, 20}, {25, 20}}, 20},
        {"zero loops play once", 0, LoopType::Restart, {{10, 10}}, 10},
        {"endless restart", -1, LoopType::Restart, {{10, 10}, {35, 5}, {100, 10}}, 0},
        {"endless yoyo", -1, LoopType::Yoyo, {{32, 8}, {40, 0}, {45, 5}, {100, 0}}, 0},
        {"endless incremental", -1, LoopType::Incremental, {{35, 35}, {100, 100}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Stage stage;
        long completedOn = 0;
        int completions = 0;
        // OnComplete belongs to the whole run of loops, not to one pass, so two loops must report
        // once, at frame 20.
        TweenHandle handle = stage.ToValue(10, 1).SetEase(Ease::Linear).SetLoops(c.Count, c.Type).OnComplete([&] {
            completedOn = Time::FrameCount();
            ++completions;
        });
        for (const auto& [frame, expected] : c.At) {
            stage.RunTo(frame);
            EXPECT_NEAR(stage.Value, expected, c_near) << "frame " << frame;
        }
        EXPECT_EQ(completedOn, c.CompletesOn);
        EXPECT_EQ(completions, c.CompletesOn ? 1 : 0);
        // An endless tween is still active after its last reading, while a finite one has gone
        // inactive.
        EXPECT_EQ(handle.IsActive(), c.CompletesOn == 0);
    }
}

TEST(Tween, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    Stage stage;
    // The delay covers frames 1 to 5 and the move frames 6 to 15.
    TweenHandle handle = Tweens::LocalMove(stage.T, {10, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    stage.RunTo(3);
    EXPECT_EQ(stage.T.LocalPosition(), Vec3(0, 0, 0));
    EXPECT_TRUE(handle.IsActive());
    EXPECT_EQ(handle.Elapsed(), 0.0f);
    stage.T.SetLocalPosition({2, 0, 0});  // moved during the delay: the tween starts from here
    // One more frame inside the delay: a waiting tween must not write, or it would undo the move
    // made by hand.
    stage.RunTo(4);
    EXPECT_EQ(stage.T.LocalPosition(), Vec3(2, 0, 0));
    stage.RunTo(10);
    // Half way from the new start 2 to the fixed end 10 is 6. A start taken when the tween was
    // made would give 5.
    ExpectNear(stage.T.LocalPosition(), {6, 0, 0});
    // Elapsed leaves the delay out: a second has passed, but only half of it in the move itself.
    EXPECT_NEAR(handle.Elapsed(), 0.5f, c_near);
    stage.RunTo(15);
    EXPECT_EQ(stage.T.LocalPosition(), Vec3(10, 0, 0));
    EXPECT_FALSE(handle.IsActive());
}

TEST(Tween, BlendableTweensAddUpWithEachOtherAndWithDirectWrites) {
    Stage stage;
    // Blendable tweens add their change of each frame to what is there, so several can share a
    // transform. At frame 5 x is 100 + 5 - 4 = 101, and z is 2 plus 0.75 from the local move,
    // whose default out-quad is three quarters done.
    Tweens::BlendableMoveBy(stage.T, {10, 0, 0}, 1).SetEase(Ease::Linear);
    Tweens::BlendableMoveBy(stage.T, {-4, 0, 2}, 0.5f).SetEase(Ease::Linear);
    Tweens::BlendableLocalMoveBy(stage.T, {0, 0, 1}, 1);
    stage.RunTo(2);
    // A direct write in the middle of the tweens must survive them, which is why y stays 5 in both
    // readings.
    stage.T.Translate({0, 5, 0});
    stage.RunTo(5);
    ExpectNear(stage.T.Position(), {101, 5, 2.75f});
    stage.RunTo(10);
    ExpectNear(stage.T.Position(), {106, 5, 3});

    GameObject& spinner = stage.Game.GetScene().CreateObject("Spinner");
    Transform& s = spinner.GetTransform();
    // Made after frame 10, so frame 15 is their midpoint: two turns of 45 degrees give 90, and
    // each scale tween adds 0.75 of its amount, making 1 + 0.75 + 0.75 = 2.5 in x and z but 1.75
    // in y.
    Tweens::BlendableRotateBy(s, {0, 90, 0}, 1).SetEase(Ease::Linear);
    Tweens::BlendableRotateBy(s, {0, 90, 0}, 1).SetEase(Ease::Linear);
    Tweens::BlendableScaleBy(s, {1, 1, 1}, 1);
    Tweens::BlendableScaleBy(s, {1, 0, 1}, 1);
    stage.RunTo(15);
    ExpectNear(s.Forward(), Yaw(90));
    ExpectNear(s.LocalScale(), {2.5f, 1.75f, 2.5f});
    stage.RunTo(20);
    ExpectNear(s.Forward(), Yaw(180));
    ExpectNear(s.LocalScale(), {3, 2, 3});

    // A whole turn, which a shortest-way rotation cannot express.
    Tweens::BlendableRotateBy(s, {0, 360, 0}, 1).SetEase(Ease::Linear);
    // The midpoint is the telling reading: from 180, half of 360 more faces 0. A tween that took
    // the shortest way would not move, and the check at the end alone couldn't tell, as both
    // finish at 180.
    stage.RunTo(25);
    ExpectNear(s.Forward(), Yaw(0));
    stage.RunTo(30);
    ExpectNear(s.Forward(), Yaw(180));
}

TEST(Tween, KillStopsWhereItIsOrJumpsToTheEnd) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "completing" : "not completing");
        Stage stage;
        int completions = 0;
        TweenHandle handle =
            Tweens::LocalMove(stage.T, {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        stage.RunTo(4);
        // At frame 4 the move stands at 4. A plain kill leaves it there without a completion; a
        // completing one writes 10 and runs the callback before returning.
        handle.Kill(complete);
        const Vec3 expected = complete ? Vec3(10, 0, 0) : Vec3(4, 0, 0);
        ExpectNear(stage.T.LocalPosition(), expected);
        EXPECT_EQ(completions, complete ? 1 : 0);
        EXPECT_FALSE(handle.IsActive());
        // The tween is already dead, so this must neither jump to the end nor complete again, even
        // when the first kill left it half way.
        handle.Kill(true);
        stage.RunTo(20);
        ExpectNear(stage.T.LocalPosition(), expected);
        EXPECT_EQ(completions, complete ? 1 : 0);
    }
}

TEST(Tween, KillByTargetStopsOnlyThatTargetsTweens) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "completing" : "not completing");
        Stage stage;
        GameObject& other = stage.Game.GetScene().CreateObject("Other");
        int completions = 0;
        auto count = [&] { ++completions; };
        Tweens::LocalMove(stage.T, {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete(count);
        // Still waiting when the kill comes, as its delay is 5 s and only 0.5 s has passed. It
        // counts as one of the three killed; completing takes it straight to scale 3, and
        // otherwise the scale is still 1.
        Tweens::Scale(stage.T, {3, 3, 3}, 1).SetEase(Ease::Linear).SetDelay(5).OnComplete(count);
        stage.ToValue(10, 1).SetEase(Ease::Linear).OnComplete(count);
        TweenHandle untouched = Tweens::LocalMove(other.GetTransform(), {0, 0, 10}, 1).SetEase(Ease::Linear);
        stage.RunTo(5);
        // Finds the move and the scale through Thing's transform and the float tween through its
        // owner. The second call returns 0 because the first left none behind.
        EXPECT_EQ(Tweens::Kill(stage.Thing, complete), 3);
        EXPECT_EQ(Tweens::Kill(stage.Thing, complete), 0);
        EXPECT_EQ(completions, complete ? 3 : 0);
        ExpectNear(stage.T.LocalPosition(), complete ? Vec3(10, 0, 0) : Vec3(5, 0, 0));
        ExpectNear(stage.T.LocalScale(), complete ? Vec3(3, 3, 3) : Vec3(1, 1, 1));
        EXPECT_NEAR(stage.Value, complete ? 10 : 5, c_near);
        stage.RunTo(10);
        // The other object's tween has carried on to its exact end, which is also why the runner
        // is empty after this frame.
        EXPECT_EQ(other.GetTransform().LocalPosition(), Vec3(0, 0, 10));
        EXPECT_EQ(completions, complete ? 3 : 0);
        EXPECT_EQ(stage.Game.Get<TweenRunner>().ActiveCount(), 0u);
    }
}

enum class Death { DestroyImmediate, Destroy, ParentImmediate };

TEST(Tween, ATargetDestroyedMidTweenStopsItQuietly) {
    for (Death how : {Death::DestroyImmediate, Death::Destroy, Death::ParentImmediate}) {
        SCOPED_TRACE(static_cast<int>(how));
        Stage stage;
        Scene& scene = stage.Game.GetScene();
        int completions = 0;
        int writes = 0;
        auto count = [&] { ++completions; };
        // Covers different ways of writing to a target: an absolute move, a punch, a blendable
        // turn, a jump still in its delay at frame 3, and a setter with an owner. None may
        // complete, whichever way the object goes.
        TweenHandle move = Tweens::Move(stage.T, {0, 0, 0}, 1).OnComplete(count);
        Tweens::PunchScale(stage.T, {1, 1, 1}, 1).OnComplete(count);
        Tweens::BlendableRotateBy(stage.T, {0, 90, 0}, 1).OnComplete(count);
        Tweens::Jump(stage.T, {0, 0, 0}, 1, 1, 1).SetDelay(0.5f).OnComplete(count);
        // A To owned by the object: its setter must stop once the owner is gone.
        Tweens::To([] { return 0.0f; }, [&](float) { ++writes; }, 1, 1, &stage.Thing).OnComplete(count);
        stage.RunTo(3);
        // Taken just before the destruction, so the check below counts only the writes made
        // afterwards.
        const int writesBefore = writes;
        switch (how) {
        case Death::DestroyImmediate: scene.DestroyImmediate(stage.Thing); break;
        case Death::Destroy: scene.Destroy(stage.Thing); break;
        // Destroying the parent takes the child with it, so the tweens must stop though Thing
        // itself was never named. After this switch the test no longer touches Thing or T.
        case Death::ParentImmediate: scene.DestroyImmediate(stage.Parent); break;
        }
        // Destroy() removes the object at the end of the next frame, after its tweens ran once more.
        const bool lastFrameLeft = how == Death::Destroy;
        EXPECT_EQ(move.IsActive(), lastFrameLeft);
        // Far beyond the end of the longest tween, delay included, so one that lived on would have
        // completed by now.
        stage.RunTo(20);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(writes, writesBefore + (lastFrameLeft ? 1 : 0));
        EXPECT_EQ(stage.Game.Get<TweenRunner>().ActiveCount(), 0u);
    }
}

TEST(Tween, TweensMadeDuringTheTweenPhaseStartNextFrame) {
    Stage stage;
    TweenHandle second;
    // Starts and ends at the origin, so it only serves as a three frame wait whose completion runs
    // within the tween phase.
    Tweens::LocalMove(stage.T, {0, 0, 0}, 0.3f).OnComplete([&] {
        second = Tweens::LocalMove(stage.T, {1, 0, 0}, 1).SetEase(Ease::Linear);
    });
    stage.RunTo(3);
    EXPECT_TRUE(second.IsActive());
    // Had the new tween been stepped in the frame that made it, x would be 0.1 and Elapsed 0.1
    // here.
    EXPECT_EQ(stage.T.LocalPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(second.Elapsed(), 0.0f);
    stage.RunTo(4);
    ExpectNear(stage.T.LocalPosition(), {0.1f, 0, 0});
}

/// Where in its frame a tween is started.
enum class StartedIn { BetweenFrames, FixedStep, Update, Timer, Completion, EndOfFrame };

/// Starts `make` in frame `frame` (after it, for BetweenFrames) from the part of the frame `where` names.
void StartIn(Stage& stage, StartedIn where, long frame, std::function<void()> make) {
    // A hook runs in other frames too, so the frame check limits it to the wanted one. Both values
    // are captured by copy because the hook outlives this call.
    auto once = [frame, make] {
        if (Time::FrameCount() == frame) make();
    };
    World& world = stage.Game;
    switch (where) {
    case StartedIn::BetweenFrames: stage.RunTo(frame); make(); return;
    case StartedIn::FixedStep: world.AddHook(World::Phase::FixedStep, once); break;
    case StartedIn::Update: world.AddHook(World::Phase::Input, once); break;  // the frame's own steps, before tweens
    case StartedIn::Timer:
        // Stops one frame early so that a timer of one frame falls due in the wanted frame.
        stage.RunTo(frame - 1);
        world.Timers().After(stage.Dt, make);
        break;
    case StartedIn::Completion:
        stage.RunTo(frame - 1);
        // A tween of one frame with no target, used only for its completion, which arrives in the
        // wanted frame during the tween phase.
        Tweens::To([] { return 0.0f; }, [](float) {}, 1, stage.Dt, {}).OnComplete(make);
        break;
    case StartedIn::EndOfFrame: world.AddHook(World::Phase::EndOfFrame, once); break;
    }
    stage.RunTo(frame);
}

TEST(Tween, ATweenOfDSecondsCompletesInTheFrameWhereDSecondsHavePassedSinceItStarted) {
    // At 60 frames a second, started in frame 5 from any part of it; a chain of tweens
    // each started by the last one's completion adds up without losing a frame.
    struct Case {
        std::string Name;
        std::vector<float> Seconds;  ///< one tween after another
        long Frames;                 ///< from the frame it started in to the one it completes in
    };
    const std::vector<Case> cases = {
        {"0.5 s", {0.5f}, 30},
        {"1 s", {1}, 60},
        {"0.25 s", {0.25f}, 15},
        {"one frame", {1.0f / 60}, 1},
        {"0.5 s + 1 s + 1 s", {0.5f, 1, 1}, 150},
    };
    const std::pair<StartedIn, const char*> starts[] = {
        {StartedIn::BetweenFrames, "between frames"}, {StartedIn::FixedStep, "fixed step"},
        {StartedIn::Update, "update"},               {StartedIn::Timer, "timer"},
        {StartedIn::Completion, "completion"},       {StartedIn::EndOfFrame, "end of frame"},
    };
    constexpr long c_start = 5;
    for (const auto& c : cases)
        for (const auto& [where, name] : starts) {
            SCOPED_TRACE(c.Name + ", started in " + name);
            Stage stage;
            // Must come before StartIn, which uses Dt for its timer and its helper tween as well
            // as for stepping.
            stage.Dt = 1.0f / 60;
            long startedIn = 0, completedIn = 0;
            // Starts one tween for each entry of Seconds, each from the completion of the one
            // before, and notes the frame when the entries run out. The callback copies i, as this
            // call has returned by then, but refers to chain, which lives to the end of the case.
            std::function<void(size_t)> chain = [&](size_t i) {
                if (i == c.Seconds.size()) {
                    completedIn = Time::FrameCount();
                    return;
                }
                stage.ToValue(1, c.Seconds[i]).OnComplete([&chain, i] { chain(i + 1); });
            };
            StartIn(stage, where, c_start, [&] {
                startedIn = Time::FrameCount();
                chain(0);
            });
            // Checks that the helper did start in the frame asked for; otherwise the difference
            // below would say nothing about the tween. The loop after it gives up five frames
            // late, so a tween that never completes fails instead of hanging.
            ASSERT_EQ(startedIn, c_start);
            while (completedIn == 0 && Time::FrameCount() < c_start + c.Frames + 5) stage.Game.Step(stage.Dt);
            // Whole frames, compared exactly: 2.5 s at 60 frames a second is 150. Summing 1/60 in
            // float needn't hit 0.5 or 1 exactly, so rounding that cost a frame would show here,
            // above all in the chain.
            EXPECT_EQ(completedIn - startedIn, c.Frames);
        }
}

TEST(Tween, HandlesStaySafeAfterTheTweenAndTheWorldAreGone) {
    // Declared outside the block so that it outlives the Stage and its World.
    TweenHandle kept;
    {
        Stage stage;
        kept = stage.ToValue(1, 0.2f);
        stage.RunTo(5);
        EXPECT_FALSE(kept.IsActive());
        int calls = 0;
        // The tween ended at frame 2, so these settings have nothing to act on: the chain must
        // still return a usable handle, and neither the new loops nor the callback may bring the
        // tween back.
        kept.SetEase(Ease::InQuad).SetLoops(3, LoopType::Yoyo).SetDelay(1).SetRelative().OnComplete([&] { ++calls; });
        kept.Kill(true);
        stage.RunTo(10);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(stage.Value, 1.0f);
        // Takes ten seconds, so it is still running when the block ends and the World goes away
        // beneath the handle.
        kept = stage.ToValue(5, 10);
    }
    EXPECT_FALSE(kept.IsActive());
    EXPECT_EQ(kept.Elapsed(), 0.0f);
    kept.Kill(true);
    // A handle that was never given a tween takes the same calls and reports inactive.
    TweenHandle empty;
    EXPECT_FALSE(empty.SetEase(Ease::Linear).IsActive());
}

}  // namespace
