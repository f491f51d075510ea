/*
 * Drives the input system with scripted fingers and checks what handlers and finger objects
 * report. A test queues presses, moves and releases on the scripted source, then steps the world.
 * That step polls the source, updates the fingers and delivers the notifications, which the
 * fixture's journal holds as text until they are taken. Nothing queued shows before the next step,
 * so each expectation describes the frame just run. The last tests do without a world and poll the
 * source directly, passing the frame number themselves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/frame/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedFingerSource.h"
#include "engine/log/Log.h"

using Engine::Finger;
using Engine::Input;
using Engine::InputSystem;
using Engine::ScriptedFingerSource;
using Engine::Subscription;
using Engine::Vec2;
using Lines = std::vector<std::string>;

namespace {

constexpr float c_frame = 1.0f / 60.0f;

// Member order matters: input is a reference fetched from world, so world has to be declared
// before it. The constructor body runs once all members exist, so source is already built when it
// is handed over, and the test keeps its own shared_ptr to go on scripting it.
class InputTest : public ::testing::Test {
protected:
    InputTest() { input.SetSource(source); }

    void Frame() { world.Step(c_frame); }
    /// Writes every notification down as "down 0", "update 0 (dx,dy)", "up 0".
    void Record() {
        // Each subscription below copies this lambda, but the copies share the fixture's journal
        // and seen through the captured this. The deltas are cut to int, so the tests that read
        // them drag by whole pixels at a scaling factor of 1.
        auto note = [this](const char* what, Finger& f, bool withDelta) {
            std::string line = std::string(what) + " " + std::to_string(f.Index);
            if (withDelta)
                line += " (" + std::to_string(int(f.ScaledDelta.x)) + "," + std::to_string(int(f.ScaledDelta.y)) + ")";
            journal.push_back(line);
            seen.push_back(&f);
        };
        input.OnFingerDown().Subscribe([note](Finger& f) { note("down", f, false); });
        input.OnFingerUpdate().Subscribe([note](Finger& f) { note("update", f, true); });
        input.OnFingerUp().Subscribe([note](Finger& f) { note("up", f, false); });
    }
    // Empties the journal as it reads it, so each expectation covers just the frames since the
    // last Take.
    Lines Take() {
        Lines lines = journal;
        journal.clear();
        return lines;
    }

    Engine::LogCapture log;
    Engine::World world;
    InputSystem& input = world.Get<InputSystem>();
    std::shared_ptr<ScriptedFingerSource> source = std::make_shared<ScriptedFingerSource>();
    Lines journal;
    // Addresses in order of notification, one per journal line. They are compared as pointers
    // after the finger has lifted and are not read through.
    std::vector<Finger*> seen;
};

// Follows one touch through its whole life. The down frame also delivers an update with no
// movement, whereas the up frame delivers no update.
TEST_F(InputTest, OneFingerFromDownToUpIsOneObject) {
    Record();
    source->Press(0, {100, 200});
    Frame();
    EXPECT_EQ(Take(), (Lines{"down 0", "update 0 (0,0)"}));
    ASSERT_EQ(input.Fingers().size(), 1u);
    Finger* finger = input.Fingers()[0];
    EXPECT_TRUE(finger->IsDownThisFrame);
    EXPECT_EQ(finger->Age, 0.0f);

    source->MoveBy(0, {30, -10});
    Frame();
    EXPECT_EQ(Take(), (Lines{"update 0 (30,-10)"}));
    EXPECT_FALSE(finger->IsDownThisFrame);
    EXPECT_EQ(finger->StartScreenPosition, Vec2(100, 200));
    // Last is the position of the frame before, which equals the start here because this is the
    // first move.
    EXPECT_EQ(finger->LastScreenPosition, Vec2(100, 200));
    EXPECT_EQ(finger->ScreenPosition, Vec2(130, 190));

    Frame();  // held still: an update every frame, with no movement
    EXPECT_EQ(Take(), (Lines{"update 0 (0,0)"}));
    // Age is 0 in the down frame, so the move frame and the still frame add one step each: 2 *
    // c_frame.
    EXPECT_FLOAT_EQ(finger->Age, 2 * c_frame);

    source->Release(0);
    Frame();
    EXPECT_EQ(Take(), (Lines{"up 0"}));
    // By the end of the step that delivers the up, the finger has already left the list.
    EXPECT_TRUE(input.Fingers().empty());

    Frame();
    EXPECT_TRUE(Take().empty());
    for (Finger* f : seen) EXPECT_EQ(f, finger);
}

// By default the scaled delta is drag * units per width / screen width, with the same factor for
// both axes. On a 540 wide screen 1080 / 540 = 2 turns (40,20) into (80,40); on 1440 the factor is
// 0.75 and gives (30,15). The screen's height plays no part.
TEST_F(InputTest, ScaledDeltaIsInReferencePixelsOfA1080WideScreen) {
    struct Case {
        Vec2 Screen;
        float SetFactor;  ///< 0: keep the factor that follows the screen
        Vec2 Drag;
        Vec2 Scaled;
        float UnitsPerWidth = 1080;
    };
    const Case cases[] = {
        {{1080, 1920}, 0, {40, 20}, {40, 20}},
        {{540, 960}, 0, {40, 20}, {80, 40}},     // half as many pixels for the same swipe
        {{1440, 3200}, 0, {40, 20}, {30, 15}},
        {{1440, 3200}, 2, {40, 20}, {80, 40}},   // a factor set by hand wins over the screen
        {{1440, 3200}, 0, {360, 0}, {30, 0}, 120},  // a quarter of the width of 120 units
        {{720, 1280}, 0, {180, 0}, {30, 0}, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.Screen.x << " factor " << c.SetFactor);
        input.SetScreenSize(c.Screen);
        input.SetUnitsPerScreenWidth(c.UnitsPerWidth);
        // The system outlives each row, so the row after the hand-set factor must call
        // UseDefaultScaling or it would still scale by 2.
        if (c.SetFactor > 0) input.SetScalingFactor(c.SetFactor);
        else input.UseDefaultScaling();
        // The press needs a frame of its own. A move queued before the same poll would merge into
        // the press and leave no delta to measure.
        source->Press(7, {500, 500});
        Frame();
        source->MoveBy(7, c.Drag);
        Frame();
        Finger& finger = *input.Fingers().at(0);
        EXPECT_EQ(finger.ScreenDelta, c.Drag);
        EXPECT_FLOAT_EQ(finger.ScaledDelta.x, c.Scaled.x);
        EXPECT_FLOAT_EQ(finger.ScaledDelta.y, c.Scaled.y);
        // Lifts the finger before the next row, where Press(7) would otherwise be refused as
        // already down.
        source->Release(7);
        Frame();
    }
    // Refused values leave the old ones in place, so the size and the units are still those of the
    // last row.
    input.SetScreenSize({0, 100});
    EXPECT_EQ(input.ScreenSize(), Vec2(720, 1280));
    input.SetUnitsPerScreenWidth(0);
    EXPECT_EQ(input.UnitsPerScreenWidth(), 120);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (Lines{"InputSystem.SetScreenSize: the screen must have a positive size",
                     "InputSystem.SetUnitsPerScreenWidth: a drag must measure a positive, finite amount"}));
}

// Finger 4 lands before finger 2 and stays ahead of it in the list and in the notifications, so
// the order is that of arrival, not of index.
TEST_F(InputTest, EachFingerIsItsOwnObjectAndFingersArriveOldestFirst) {
    Record();
    source->Press(4, {0, 0});
    Frame();
    source->Press(2, {500, 500});
    source->MoveBy(4, {10, 0});
    Frame();
    EXPECT_EQ(Take(), (Lines{"down 4", "update 4 (0,0)", "update 4 (10,0)", "down 2", "update 2 (0,0)"}));
    auto fingers = input.Fingers();
    ASSERT_EQ(fingers.size(), 2u);
    EXPECT_NE(fingers[0], fingers[1]);
    EXPECT_EQ(fingers[0]->Index, 4);
    EXPECT_EQ(fingers[1]->Index, 2);

    // The older finger lifts and a new one lands in the same frame: the up comes
    // first, so a controller can hand steering over to the new finger.
    source->Release(4);
    source->Press(9, {1, 1});
    source->MoveBy(2, {0, 5});
    Frame();
    EXPECT_EQ(Take(), (Lines{"up 4", "update 2 (0,5)", "down 9", "update 9 (0,0)"}));
    EXPECT_EQ(input.Fingers().front(), fingers[1]);
}

// The first handler disposes the other two down subscriptions before their turn, so neither leaves
// a line in calls. Both variables are declared ahead of the handler because it captures them by
// reference, and they are filled in afterwards.
TEST_F(InputTest, HandlersMayDisposeAndSubscribeDuringDelivery) {
    Lines calls;
    Subscription second;
    Subscription self;
    input.OnFingerDown().Subscribe([&](Finger&) {
        calls.push_back("first");
        second.Dispose();  // before its turn in this very delivery
        self.Dispose();
        input.OnFingerUpdate().Subscribe([&](Finger& f) { calls.push_back("late update " + std::to_string(f.Index)); });
    });
    second = input.OnFingerDown().Subscribe([&](Finger&) { calls.push_back("second"); });
    self = input.OnFingerDown().Subscribe([&](Finger&) { calls.push_back("self"); });
    // This subscription is tied to an owner object. Destroying the owner before the release ends
    // it, with no Dispose call.
    auto owner = std::make_unique<Engine::Object>();
    input.OnFingerUp().Subscribe([&](Finger&) { calls.push_back("owned"); }, owner.get());

    source->Press(1, {0, 0});
    Frame();
    // The update handler added during the down still gets this frame's update: it is a later delivery.
    EXPECT_EQ(calls, (Lines{"first", "late update 1"}));

    calls.clear();
    owner.reset();
    source->Release(1);
    Frame();
    EXPECT_TRUE(calls.empty());
}

// Both sources use finger 0, yet the old touch gets its up before the new one goes down. A touch
// is not carried over by its index when the source changes, and a null source lifts what is left.
TEST_F(InputTest, ReplacingTheSourceLiftsItsFingers) {
    Record();
    source->Press(0, {10, 10});
    Frame();
    auto other = std::make_shared<ScriptedFingerSource>();
    other->Press(0, {900, 900});
    Input::SetSource(other);
    Frame();
    EXPECT_EQ(Take(), (Lines{"down 0", "update 0 (0,0)", "up 0", "down 0", "update 0 (0,0)"}));
    EXPECT_EQ(Input::Fingers().at(0)->StartScreenPosition, Vec2(900, 900));

    Input::SetSource(nullptr);
    Frame();
    EXPECT_EQ(Take(), (Lines{"up 0"}));
}

// ---- the scripted source on its own --------------------------------------------

std::vector<Engine::Touch> PollAt(ScriptedFingerSource& source, long frame) {
    // A fresh vector for each call, so the result holds nothing from an earlier poll.
    std::vector<Engine::Touch> touches;
    source.Poll(frame, touches);
    return touches;
}

// Poll 1 shows finger 0 pressed and moved to (2,2); its release has to wait, or the press would
// never be seen. Poll 2 applies the release and poll 3 the second press. Finger 5 does not wait
// behind finger 0, and by poll 3 it is the older touch and so comes first.
TEST(ScriptedFingerSourceTest, DownsAndUpsAreNeverMergedAway) {
    ScriptedFingerSource source;
    source.Press(0, {1, 1});
    source.MoveTo(0, {2, 2});
    source.Release(0);
    source.Press(0, {3, 3});
    source.Press(5, {7, 7});
    auto first = PollAt(source, 1);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].Position, Vec2(2, 2));  // moves before the next poll merge
    EXPECT_EQ(first[1].Id, 5);
    auto second = PollAt(source, 2);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].Id, 5);
    auto third = PollAt(source, 3);
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[1].Id, 0);
    EXPECT_EQ(third[1].Position, Vec2(3, 3));
}

// The action for frame 1 runs at poll 2, since no poll came at its own frame. An action that adds
// another for the same frame gets it run within the same poll, so the press and the move by 4
// merge into one touch at (4,0).
TEST(ScriptedFingerSourceTest, TimelineRunsAtItsFrameAndLateActionsAtTheNextPoll) {
    ScriptedFingerSource source;
    Lines ran;
    source.At(3, [&](ScriptedFingerSource& s) {
        ran.push_back("press");
        s.Press(1, {0, 0});
        s.At(3, [&](ScriptedFingerSource& again) {
            ran.push_back("move");
            again.MoveBy(1, {4, 0});
        });
    });
    source.At(1, [&](ScriptedFingerSource&) { ran.push_back("early"); });
    EXPECT_TRUE(PollAt(source, 2).empty());
    EXPECT_EQ(ran, (Lines{"early"}));
    auto touches = PollAt(source, 3);
    EXPECT_EQ(ran, (Lines{"early", "press", "move"}));
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].Position, Vec2(4, 0));
    EXPECT_EQ(source.PendingActions(), 0u);

    source.At(2, [&](ScriptedFingerSource&) { ran.push_back("past"); });
    PollAt(source, 4);
    EXPECT_EQ(ran.back(), "past");
}

// Calls are checked against what has been scripted so far, not against what was polled: the second
// press is refused before any poll has run. A refused call logs its reason and changes nothing, so
// the finger stays at (0,0).
TEST(ScriptedFingerSourceTest, RefusesCallsThatDoNotFitTheFingers) {
    Engine::LogCapture log;
    ScriptedFingerSource source;
    source.Press(1, {0, 0});
    source.Press(1, {5, 5});
    source.MoveTo(2, {1, 1});
    source.MoveBy(2, {1, 1});
    source.Release(2);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error), (Lines{
                                                      "ScriptedFingerSource.Press: finger 1 is already down",
                                                      "ScriptedFingerSource.MoveTo: finger 2 is not down",
                                                      "ScriptedFingerSource.MoveBy: finger 2 is not down",
                                                      "ScriptedFingerSource.Release: finger 2 is not down",
                                                  }));
    auto touches = PollAt(source, 1);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].Position, Vec2(0, 0));
}

}  // namespace
