/*
 * Feeds hand-built platform events to the input sources and checks what a poll gives back. Pointer
 * events go in with the window size, are mapped through a portrait frame to game-screen pixels and
 * come out as touches; key events come out as held keys, which the arrow steering turns into one
 * sliding finger. Releases and slides advance per poll and not per event, so adding, removing or
 * moving a poll in a test changes what its later lines must expect.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/platform/ArrowKeySteering.h"
#include "engine/platform/EventFingerSource.h"
#include "engine/platform/EventKeySource.h"
#include "engine/platform/FingerSourceMix.h"
#include "engine/platform/PortraitFraming.h"

using namespace Engine;
using namespace Engine::Platform;

namespace {

// A 9:16 game screen; the expected frames and scale factors below follow from this shape.
const Vec2 c_phone{1080, 1920};

// The position is in window pixels with y growing downwards, while the touches that come out count
// y upwards from the bottom of the game screen.
PlatformEvent Pointer(PlatformEventType type, int64_t id, Vec2 at) {
    PlatformEvent e;
    e.Type = type;
    e.Pointer = id;
    e.Position = at;
    return e;
}

PlatformEvent KeyEvent(PlatformEventType type, KeyCode key) {
    PlatformEvent e;
    e.Type = type;
    e.Key = key;
    return e;
}

// Starting the list with a stale finger makes a source that merely appended fail the size and
// empty checks of the callers.
std::vector<Touch> Poll(IFingerSource& source) {
    std::vector<Touch> touches{{99, {1, 1}}};  // a poll replaces whatever was there
    source.Poll(0, touches);
    return touches;
}

}  // namespace

TEST(PortraitFraming, FitsThePhoneScreenCentredWithBarsOnTheOtherSides) {
    struct Case {
        PixelSize Drawable;
        Viewport Expected;
    };
    // The frame is the largest 9:16 area, with the leftover split evenly. At 1000x960 the height
    // limits it: 960 * 1080 / 1920 = 540 wide, leaving 460, so 230 on each side. At 1920x1080 the
    // width comes to 607.5 and is expected as 608, with (1920 - 608) / 2 = 656 to its left.
    const Case cases[] = {
        {{540, 960}, {0, 0, 540, 960}},       // the phone's own shape fills the window
        {{1000, 960}, {230, 0, 540, 960}},    // wide: bars left and right
        {{540, 1200}, {0, 120, 540, 960}},    // tall: bars above and below
        {{1920, 1080}, {656, 0, 608, 1080}},  // a landscape monitor
        {{1, 1}, {0, 0, 1, 1}},               // never less than a pixel
        {{0, 100}, {0, 0, 0, 0}},             // a window with no area frames nothing
    };
    const PortraitFraming framing(c_phone);
    for (const Case& c : cases) EXPECT_EQ(framing.Fit(c.Drawable), c.Expected) << ToString(c.Drawable);
}

TEST(PortraitFraming, MapsWindowPixelsToGameScreenPixelsFromTheBottomLeft) {
    const PortraitFraming framing(c_phone);
    const PixelSize wide{1000, 960};  // frame from x 230 to 770
    struct Case {
        Vec2 Window;
        Vec2 Game;
    };
    // Take off the frame's left edge, scale by 1080 / 540 = 2 and count y from the bottom: window
    // (500, 480) gives ((500 - 230) * 2, (960 - 480) * 2) = (540, 960). Points outside the frame
    // are not clamped, so x 100 gives (100 - 230) * 2 = -260.
    const Case cases[] = {
        {{230, 960}, {0, 0}},        // the frame's bottom-left corner
        {{770, 0}, {1080, 1920}},    // its top-right corner
        {{500, 480}, {1080 * 270.0f / 540, 960}},
        {{100, 480}, {-260, 960}},   // on the left bar: beside the game screen
    };
    for (const Case& c : cases) {
        const Vec2 got = framing.ToGameScreen(c.Window, wide);
        EXPECT_NEAR(got.x, c.Game.x, 1e-3) << c.Window.x << "," << c.Window.y;
        EXPECT_NEAR(got.y, c.Game.y, 1e-3) << c.Window.x << "," << c.Window.y;
    }
}

TEST(EventFingerSource, TheMouseIsOneFingerFromPressToRelease) {
    // The braces matter: with parentheses this line would declare a function with a parameter
    // called c_phone.
    EventFingerSource fingers{PortraitFraming(c_phone)};
    const PixelSize window{540, 960};  // half the game screen's pixels
    EXPECT_TRUE(Poll(fingers).empty());
    fingers.Feed(Pointer(PlatformEventType::PointerMove, c_mousePointer, {10, 10}), window);
    EXPECT_TRUE(Poll(fingers).empty()) << "moving without a button held touches nothing";

    fingers.Feed(Pointer(PlatformEventType::PointerDown, c_mousePointer, {270, 480}), window);
    auto touches = Poll(fingers);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].Id, 0);
    EXPECT_EQ(touches[0].Position, (Vec2{540, 960}));

    fingers.Feed(Pointer(PlatformEventType::PointerMove, c_mousePointer, {370, 0}), window);
    touches = Poll(fingers);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].Position, (Vec2{740, 1920}));

    // A release does not remove the finger at once: the next poll still lists it and the one after
    // drops it.
    fingers.Feed(Pointer(PlatformEventType::PointerUp, c_mousePointer, {370, 0}), window);
    EXPECT_EQ(Poll(fingers).size(), 1u) << "the poll after the release still reports it";
    EXPECT_TRUE(Poll(fingers).empty());
}

TEST(EventFingerSource, ATapBetweenTwoPollsIsReportedOnce) {
    EventFingerSource fingers{PortraitFraming(c_phone)};
    const PixelSize window{1080, 1920};
    fingers.Feed(Pointer(PlatformEventType::PointerDown, c_mousePointer, {100, 100}), window);
    // No poll has seen this finger yet. If the release simply erased it, the tap would be lost, so
    // it stays until one poll has reported it.
    fingers.Feed(Pointer(PlatformEventType::PointerUp, c_mousePointer, {100, 100}), window);
    fingers.Feed(Pointer(PlatformEventType::PointerDown, c_mousePointer, {200, 100}), window);
    auto touches = Poll(fingers);
    ASSERT_EQ(touches.size(), 2u) << "the lifted tap and the new press are two fingers";
    EXPECT_NE(touches[0].Id, touches[1].Id);
    // The lifted tap comes first and the new press second. The window has the game screen's own
    // size, so y is just 1920 - 100 = 1820.
    EXPECT_EQ(touches[1].Position, (Vec2{200, 1820}));
    touches = Poll(fingers);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].Position.x, 200);
}

TEST(EventFingerSource, AClickRightAfterAClickIsAFingerOfItsOwn) {
    // The release is reported held once more, at where it lifted; a press before the poll
    // that finds it gone must not take its id, or the two clicks read as one held finger.
    EventFingerSource fingers{PortraitFraming(c_phone)};
    const PixelSize window{1080, 1920};
    fingers.Feed(Pointer(PlatformEventType::PointerDown, c_mousePointer, {100, 100}), window);
    ASSERT_EQ(Poll(fingers).size(), 1u);
    fingers.Feed(Pointer(PlatformEventType::PointerUp, c_mousePointer, {100, 100}), window);
    auto touches = Poll(fingers);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].Id, 0);
    // The last poll still listed finger 0 and none has come back without it yet, so id 0 is not
    // free when this press arrives.
    fingers.Feed(Pointer(PlatformEventType::PointerDown, c_mousePointer, {100, 100}), window);
    touches = Poll(fingers);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_NE(touches[0].Id, 0) << "the first click's finger is gone, the second's is new";
}

TEST(EventFingerSource, TouchesAreFingersOfTheirOwnAndBarsAreNoScreen) {
    EventFingerSource fingers{PortraitFraming(c_phone)};
    const PixelSize wide{1000, 960};  // the frame spans x 230 to 770
    fingers.Feed(Pointer(PlatformEventType::PointerDown, 7, {300, 480}), wide);
    fingers.Feed(Pointer(PlatformEventType::PointerDown, 3, {700, 480}), wide);
    // x 50 maps to (50 - 230) * 2 = -360, left of the game screen, so this press starts no finger.
    fingers.Feed(Pointer(PlatformEventType::PointerDown, 12, {50, 480}), wide);  // on the bar
    auto touches = Poll(fingers);
    ASSERT_EQ(touches.size(), 2u);
    // Ids count up from 0 in the order of pressing, whatever the platform's pointer ids are:
    // pointer 7 becomes 0 and pointer 3 becomes 1.
    EXPECT_EQ(touches[0].Id, 0);
    EXPECT_EQ(touches[1].Id, 1);

    // Unlike a press there, a move onto the bar keeps the finger: x comes to (0 - 230) * 2 = -460
    // and is clamped to 0.
    fingers.Feed(Pointer(PlatformEventType::PointerMove, 7, {0, 480}), wide);  // dragged onto the bar
    fingers.Feed(Pointer(PlatformEventType::PointerUp, 3, {700, 480}), wide);
    touches = Poll(fingers);
    // Still two, because this is the one report that pointer 3 gets after its release.
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].Position, (Vec2{0, 960})) << "held at the screen's edge";

    // Needed before the next press: until a poll has left finger 1 out, its id stays reserved.
    Poll(fingers);  // finger 1 reported gone
    fingers.Feed(Pointer(PlatformEventType::PointerDown, 5, {500, 480}), wide);
    touches = Poll(fingers);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[1].Id, 1) << "a lifted finger's id is free again";

    // Lifting all fingers follows the rule for a single release: one more poll lists them, then
    // they are gone.
    fingers.LiftAll();
    EXPECT_EQ(Poll(fingers).size(), 2u);
    EXPECT_TRUE(Poll(fingers).empty());
}

TEST(EventKeySource, APressIsSeenForOnePollEvenIfReleasedBeforeIt) {
    EventKeySource keys;
    std::vector<KeyCode> held{KeyCode::Z};
    keys.Poll(0, held);
    EXPECT_TRUE(held.empty());

    keys.Feed(KeyEvent(PlatformEventType::KeyDown, KeyCode::C));
    keys.Feed(KeyEvent(PlatformEventType::KeyUp, KeyCode::C));
    keys.Feed(KeyEvent(PlatformEventType::KeyDown, KeyCode::E));
    keys.Feed(KeyEvent(PlatformEventType::KeyDown, KeyCode::Count));  // a key the engine does not know
    keys.Poll(1, held);
    // C is already up but went down since the previous poll, so it is reported once; E is simply
    // held and stays in the next poll too.
    EXPECT_EQ(held, (std::vector<KeyCode>{KeyCode::C, KeyCode::E}));
    keys.Poll(2, held);
    EXPECT_EQ(held, (std::vector<KeyCode>{KeyCode::E}));
    // E has already been reported as held, so it is owed no further poll and vanishes at once.
    keys.ReleaseAll();
    keys.Poll(3, held);
    EXPECT_TRUE(held.empty());
}

TEST(FingerSourceMix, KeepsTheSecondSourcesIdsApart) {
    auto live = std::make_shared<EventFingerSource>(PortraitFraming(c_phone));
    auto first = std::make_shared<EventFingerSource>(PortraitFraming(c_phone));
    live->Feed(Pointer(PlatformEventType::PointerDown, c_mousePointer, {10, 10}), {1080, 1920});
    first->Feed(Pointer(PlatformEventType::PointerDown, 4, {20, 20}), {1080, 1920});
    // Both sources number their own finger 0. The first argument's ids pass through unchanged and
    // the second's are shifted, otherwise two fingers would share an id.
    FingerSourceMix mix(first, live);
    auto touches = Poll(mix);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].Id, 0);
    EXPECT_EQ(touches[1].Id, FingerSourceMix::c_secondIdOffset);
    EXPECT_EQ(touches[1].Position, (Vec2{10, 1910}));

    // The first source may be null. The press on live was never lifted, so its finger shows up
    // through this second mix as well.
    FingerSourceMix alone(nullptr, live);
    EXPECT_EQ(Poll(alone).size(), 1u);
}

TEST(ArrowKeySteering, AHeldArrowIsAFingerSlidingThatWay) {
    auto keys = std::make_shared<EventKeySource>();
    // Each poll of the steering can move the finger a step, so an extra poll between these checks
    // would shift the expected positions.
    ArrowKeySteering steering(keys, {540, 600});
    EXPECT_TRUE(Poll(steering).empty());
    keys->Feed(KeyEvent(PlatformEventType::KeyDown, KeyCode::RightArrow));
    auto touches = Poll(steering);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].Position, (Vec2{540, 600})) << "the first poll touches down where it starts";
    touches = Poll(steering);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].Position, (Vec2{540 + ArrowKeySteering::c_pixelsPerPoll, 600}));
    // Opposite arrows add up to no movement but still count as held, so the finger stays down
    // where it is.
    keys->Feed(KeyEvent(PlatformEventType::KeyDown, KeyCode::LeftArrow));  // both: they cancel
    EXPECT_EQ(Poll(steering)[0].Position.x, 540 + ArrowKeySteering::c_pixelsPerPoll);
    // With left alone held, one step back undoes the one step right and lands on 540.
    keys->Feed(KeyEvent(PlatformEventType::KeyUp, KeyCode::RightArrow));
    EXPECT_EQ(Poll(steering)[0].Position.x, 540);
    keys->Feed(KeyEvent(PlatformEventType::KeyUp, KeyCode::LeftArrow));
    EXPECT_TRUE(Poll(steering).empty()) << "lifted once no arrow is held";
    keys->Feed(KeyEvent(PlatformEventType::KeyDown, KeyCode::LeftArrow));
    EXPECT_EQ(Poll(steering)[0].Position, (Vec2{540, 600})) << "a new press starts over";
}
