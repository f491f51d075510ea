// Keys from a script, frame by frame: when a press and a release show, that a tap
// is never lost between two polls, and what a change of source does to held keys.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/frame/World.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Keys.h"
#include "engine/input/ScriptedKeySource.h"
#include "engine/log/Log.h"

namespace {

using Engine::KeyCode;
using Engine::Keys;
using Engine::ScriptedKeySource;
using Lines = std::vector<std::string>;

constexpr float c_frame = 1.0f / 60.0f;

// Each step of world polls the source once, and the static Keys queries then describe the frame
// just stepped. Tests keep source to script keys between steps.
class KeysTest : public ::testing::Test {
protected:
    KeysTest() { Keys::SetSource(source); }

    /// Steps one frame and tells what `key` did in it: "down", "held", "up" or "-".
    std::string Frame(KeyCode key = KeyCode::C) {
        world.Step(c_frame);
        const bool down = Keys::GetKeyDown(key), held = Keys::GetKey(key), up = Keys::GetKeyUp(key);
        // Checked on every frame read through this helper, so all tests that use it also test
        // these two rules.
        EXPECT_FALSE(down && up) << "a key cannot go down and up in one frame";
        if (down) {
            EXPECT_TRUE(held) << "a key is held in the frame it goes down";
            return "down";
        }
        // The up frame is named before held is looked at, so what GetKey says in that frame is not
        // tested here.
        if (up) return "up";
        return held ? "held" : "-";
    }
    // Watches one key per call. To look at several keys in the same frame, step world directly and
    // query Keys, as the tap test does.
    Lines Frames(int n, KeyCode key = KeyCode::C) {
        Lines seen;
        for (int i = 0; i < n; ++i) seen.push_back(Frame(key));
        return seen;
    }

    Engine::LogCapture log;
    Engine::World world;
    std::shared_ptr<ScriptedKeySource> source = std::make_shared<ScriptedKeySource>();
};

TEST_F(KeysTest, APressShowsDownOnceThenHeldUntilTheRelease) {
    EXPECT_EQ(Frames(1), (Lines{"-"}));
    source->Press(KeyCode::C);
    EXPECT_EQ(Frames(3), (Lines{"down", "held", "held"}));
    source->Release(KeyCode::C);
    EXPECT_EQ(Frames(2), (Lines{"up", "-"}));
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

// The tap's press shows in the first frame and its release in the second, although both were
// queued before one poll.
TEST_F(KeysTest, ATapBetweenTwoPollsIsDownForOneFrameAndKeysAreApart) {
    source->Tap(KeyCode::E);
    source->Press(KeyCode::Alpha0);
    world.Step(c_frame);
    EXPECT_TRUE(Keys::GetKeyDown(KeyCode::E));
    EXPECT_TRUE(Keys::GetKeyDown(KeyCode::Alpha0));
    EXPECT_FALSE(Keys::GetKey(KeyCode::C));
    world.Step(c_frame);
    EXPECT_TRUE(Keys::GetKeyUp(KeyCode::E));
    EXPECT_FALSE(Keys::GetKeyDown(KeyCode::Alpha0));
    EXPECT_TRUE(Keys::GetKey(KeyCode::Alpha0));  // the other key is not disturbed by the tap's release

    // Press, release and press again before one poll: each change gets a poll of its own.
    source->Release(KeyCode::Alpha0);
    source->Press(KeyCode::Alpha0);
    source->Release(KeyCode::Alpha0);
    // Alpha0 was still held, so the three queued changes take three frames and the fourth is idle.
    EXPECT_EQ(Frames(4, KeyCode::Alpha0), (Lines{"up", "down", "up", "-"}));
}

TEST_F(KeysTest, TimedActionsRunAtTheirFrameAndMisuseIsRefusedWithAReason) {
    const long now = Engine::Time::FrameCount();
    // The first step below is frame now + 1, where nothing is due yet; the tap goes down at now +
    // 2 and up one frame later.
    source->At(now + 2, [](ScriptedKeySource& s) { s.Tap(KeyCode::C); });
    EXPECT_EQ(source->PendingActions(), 1u);
    EXPECT_EQ(Frames(4), (Lines{"-", "down", "up", "-"}));
    EXPECT_EQ(source->PendingActions(), 0u);

    // Only the first Press fits. Its repeat and the tap are refused before any poll, because the
    // source judges by what is scripted, and IsHeld is true just as early. Refused calls queue
    // nothing, so the key simply goes down and stays held.
    source->Release(KeyCode::C);
    source->Press(KeyCode::C);
    source->Press(KeyCode::C);
    source->Tap(KeyCode::C);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error),
              (Lines{"ScriptedKeySource.Release: key C is not down", "ScriptedKeySource.Press: key C is already down",
                     "ScriptedKeySource.Tap: key C is already down"}));
    EXPECT_TRUE(source->IsHeld(KeyCode::C));
    EXPECT_EQ(Frames(2), (Lines{"down", "held"}));
}

// The old source never releases C. The switch itself produces the up in the next frame, and a null
// source does the same before the keys fall idle.
TEST_F(KeysTest, ANewSourceReleasesWhatTheOldOneHeld) {
    source->Press(KeyCode::C);
    EXPECT_EQ(Frames(1), (Lines{"down"}));
    auto other = std::make_shared<ScriptedKeySource>();
    Keys::SetSource(other);
    EXPECT_EQ(Frames(1), (Lines{"up"}));
    other->Press(KeyCode::C);
    EXPECT_EQ(Frames(1), (Lines{"down"}));
    Keys::SetSource(nullptr);
    EXPECT_EQ(Frames(2), (Lines{"up", "-"}));
}

TEST(KeyCodeTest, NamesReadBackAndUnknownNamesAreNothing) {
    // Casting the counter relies on the key codes running from 0 to c_keyCount - 1 without gaps.
    // Each of them must have a name that parses back to it.
    for (int i = 0; i < Engine::c_keyCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(Engine::ParseKeyCode(Engine::KeyName(key)), key) << Engine::KeyName(key);
    }
    // Parsing ignores the case of this letter, and the digit key is named by its digit alone, not
    // by its enumerator.
    EXPECT_EQ(Engine::ParseKeyCode("e"), KeyCode::E);
    EXPECT_EQ(Engine::KeyName(KeyCode::Alpha0), "0");
    EXPECT_FALSE(Engine::ParseKeyCode("F13"));
    EXPECT_FALSE(Engine::ParseKeyCode(""));
}

}  // namespace
