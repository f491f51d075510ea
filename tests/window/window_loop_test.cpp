// The window's frame loop on an offscreen surface, with events and time given by
// hand: what the player's mouse does to the game, and what hiding the window does
// to the game's time.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/GameSession.h"
#include "app/window/WindowLoop.h"
#include "WindowHarness.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/platform/PortraitFraming.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

namespace fs = std::filesystem;
using namespace Engine::Platform;
using Vorel::App::GameSession;
using Vorel::App::WindowLoop;
using WindowTest::HandClock;
using WindowTest::HandEvents;

// One entry per finger per stepped frame, so a finger held for three frames leaves three entries.
// The frame number is the world clock's own count.
struct SeenFinger {
    long Frame;
    Engine::Vec2 Position;
};

// The member initialisers make the surface, events and clock before the constructor body runs, so
// the loop can be built on them there. Each test pushes events, moves the clock by hand and takes
// turns, then reads the session, the surface's pixels or the recorded fingers.
class WindowLoopTest : public ::testing::Test {
protected:
    WindowLoopTest() {
        Vorel::App::HeadlessOptions options;
        options.DataDir = dataDir;
        options.AssetDir = VOREL_ASSET_DIR;
        options.UntilClosed = true;
        // With no scripted taps, the fingers recorded below come from the pointer events a test
        // pushes.
        options.Taps.clear();
        options.AfterFrame = [this](Engine::World& world) {
            for (Engine::Finger* f : world.Get<Engine::InputSystem>().Fingers())
                fingers.push_back({world.GetClock().FrameCount, f->ScreenPosition});
        };
        int code = 0;
        session = GameSession::Open(options, out, err, code);
        EXPECT_TRUE(session) << err.str();
        // A failed open leaves the loop null. A constructor cannot use gtest's ASSERT macros, so
        // every test checks the loop first.
        if (session) loop = std::make_unique<WindowLoop>(*session, *surface, events, clock, fs::path(VOREL_ASSET_DIR) / "shaders");
    }
    ~WindowLoopTest() override {
        // The loop was built on the session, so it goes first. The data folder is removed once the
        // session that was opened on it is gone.
        loop.reset();
        session.reset();
        fs::remove_all(dataDir);
    }

    /// Moves real time on by `frames` of the game's fixed step and takes a turn.
    bool TurnAfter(int frames) {
        clock.Now += frames * static_cast<double>(session->Dt());
        return loop->Turn();
    }

    // The process id keeps test processes running side by side out of each other's folders.
    fs::path dataDir = fs::temp_directory_path() / ("vorel-window-loop-" + std::to_string(getpid()));
    Engine::LogCapture quiet;
    std::ostringstream out, err;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<OffscreenContext> surface = OffscreenContext::Create({300, 192});  // wide: bars at the sides
    HandEvents events;
    HandClock clock;
    std::unique_ptr<WindowLoop> loop;
    std::vector<SeenFinger> fingers;
};

TEST_F(WindowLoopTest, StepsTheFramesThatRealTimeMakesDue) {
    ASSERT_TRUE(loop);
    EXPECT_TRUE(TurnAfter(0));
    EXPECT_EQ(session->Frames(), 0);
    EXPECT_TRUE(TurnAfter(3));
    EXPECT_EQ(session->Frames(), 3);
    // The half frame stays owed: the next turn adds one more, which makes 1.5 frames due, and
    // steps one, from 3 to 4.
    clock.Now += 0.5 * session->Dt();  // half a frame is owed, not stepped
    EXPECT_TRUE(loop->Turn());
    EXPECT_EQ(session->Frames(), 3);
    EXPECT_TRUE(TurnAfter(1));
    EXPECT_EQ(session->Frames(), 4);
    EXPECT_TRUE(TurnAfter(1000));  // a long stall is not caught up
    EXPECT_EQ(session->Frames(), 4 + WindowLoop::c_maxStepsPerTurn);
    EXPECT_FLOAT_EQ(session->World().GetClock().DeltaTime, session->Dt()) << "every frame is the fixed step";
}

TEST_F(WindowLoopTest, AHiddenWindowStopsTheGamesTime) {
    ASSERT_TRUE(loop);
    TurnAfter(5);
    const auto before = session->World().GetClock().Time;
    // The event is queued before the turn, so the frame due in that same turn is not stepped
    // either and the count stays at 5.
    events.Push(PlatformEventType::Hidden);
    EXPECT_TRUE(TurnAfter(1));
    EXPECT_TRUE(loop->Paused());
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(TurnAfter(60));
    EXPECT_EQ(session->World().GetClock().Time, before);
    EXPECT_EQ(session->Frames(), 5);

    events.Push(PlatformEventType::Shown);
    EXPECT_TRUE(TurnAfter(600));  // the time out of sight is not owed
    EXPECT_FALSE(loop->Paused());
    EXPECT_EQ(session->Frames(), 5);
    EXPECT_TRUE(TurnAfter(2));
    EXPECT_EQ(session->Frames(), 7);
}

TEST_F(WindowLoopTest, TheMouseInTheWindowIsAFingerOnTheGameScreen) {
    ASSERT_TRUE(loop);
    TurnAfter(1);
    // The 300 x 192 surface frames the 1080 x 1920 screen in x 96 to 204, ten game pixels a pixel.
    events.Push(PlatformEventType::PointerDown, {150, 96});
    // The x is (150 - 96) * 10 = 540. Window y runs down from the top and game y up from the
    // bottom, so y is (192 - 96) * 10 = 960.
    TurnAfter(1);
    events.Push(PlatformEventType::PointerMove, {204, 0});
    TurnAfter(1);
    events.Push(PlatformEventType::PointerUp, {204, 0});
    TurnAfter(1);
    // One turn beyond the release shows that the finger is gone, since it adds no fourth entry.
    TurnAfter(1);
    ASSERT_EQ(fingers.size(), 3u) << "held in the frames of the press, the move and the release";
    EXPECT_EQ(fingers[0].Frame, 2);
    EXPECT_NEAR(fingers[0].Position.x, 540, 1e-3);
    EXPECT_NEAR(fingers[0].Position.y, 960, 1e-3);
    EXPECT_NEAR(fingers[1].Position.x, 1080, 1e-3);
    EXPECT_NEAR(fingers[1].Position.y, 1920, 1e-3);

    const auto bars = surface->ReadPixels();
    EXPECT_NE(bars.At(10, 96), bars.At(150, 96)) << "the bars are not the sky";
}

TEST_F(WindowLoopTest, AResizedWindowKeepsThePortraitFrame) {
    ASSERT_TRUE(loop);
    TurnAfter(1);
    // At 108 pixels wide the frame is 192 high, which leaves (400 - 192) / 2 = 104 for each bar.
    // At the old size the press at x 54 would fall in the left bar, which ends at 96.
    surface->Resize({108, 400});  // now taller than the phone: bars above and below
    events.Push(PlatformEventType::Resized);
    events.Push(PlatformEventType::PointerDown, {54, 200});
    TurnAfter(1);
    const auto picture = surface->ReadPixels();
    ASSERT_EQ(picture.Height(), 400);
    EXPECT_EQ(picture.At(54, 10), picture.At(54, 390)) << "a bar above and a bar below";
    EXPECT_NE(picture.At(54, 10), picture.At(54, 200)) << "the frame between them";
    ASSERT_FALSE(fingers.empty());
    EXPECT_NEAR(fingers.back().Position.x, 540, 1e-3) << "the middle of the window is the middle of the screen";
    EXPECT_NEAR(fingers.back().Position.y, 960, 1e-3);
}

TEST_F(WindowLoopTest, AClickOnAButtonWhereItIsDrawnPressesItAtAnyWindowSize) {
    ASSERT_TRUE(loop);
    Engine::World& world = session->World();
    Engine::Scene& scene = world.GetScene();
    Engine::GameObject& top = scene.CreateObject("Top Canvas");
    top.AddComponent<Engine::Canvas>().SortOrder = 100;  // over the game's own screens
    Engine::GameObject& button = scene.CreateObject("Button", &top);
    auto& rect = button.AddComponent<Engine::RectTransform>();
    // With both anchors and the pivot in one corner, the position moves the button's own
    // bottom-right corner. Its middle is then 60 + 150 = 210 units from the right edge and 200 +
    // 80 = 280 up.
    rect.AnchorMin = rect.AnchorMax = rect.Pivot = {1, 0};  // hugs the bottom-right corner
    rect.AnchoredPosition = {-60, 200};
    rect.SizeDelta = {300, 160};
    // Opaque magenta is the exact colour the pixel check below looks for.
    button.AddComponent<Engine::Image>().Color = {1, 0, 1, 1};
    int clicks = 0;
    button.AddComponent<Engine::Button>().AddListener([&] { ++clicks; });

    // The first size puts bars at the sides and the second above and below, so both offsets of the
    // frame are tried.
    for (const PixelSize size : {PixelSize{300, 192}, PixelSize{108, 400}}) {
        SCOPED_TRACE(testing::Message() << size.Width << "x" << size.Height);
        surface->Resize(size);
        events.Push(PlatformEventType::Resized);
        // This turn lays out and draws at the new size before the button's place and the pixels
        // are read.
        TurnAfter(1);
        // The button's middle: canvas units, game screen pixels, then the window's pixels (from the top-left).
        const Engine::Vec2 screen = world.Get<Engine::InputSystem>().ScreenSize();
        const Engine::Vec2 game = Engine::RectTransform::RectOf(button).Center() * top.GetComponent<Engine::Canvas>()->ScaleFactor(screen);
        const Viewport frame = PortraitFraming(screen).Fit(size);
        // The y is flipped because window rows count from the top. At 108 x 400 the game's middle
        // (540, 960) gives x 54 and y 400 - (104 + 96) = 200.
        const Engine::Vec2 at{float(frame.X) + game.x * float(frame.Width) / screen.x,
                              float(size.Height) - (float(frame.Y) + game.y * float(frame.Height) / screen.y)};
        const auto picture = surface->ReadPixels();
        EXPECT_EQ(picture.At(int(at.x), int(at.y)), (Rgba8{255, 0, 255, 255})) << "the button is drawn there";
        // The count runs on across both sizes, so each pass checks for one more click than before.
        const int before = clicks;
        events.Push(PlatformEventType::PointerDown, at);
        TurnAfter(1);
        events.Push(PlatformEventType::PointerUp, at);
        TurnAfter(1);
        TurnAfter(1);
        EXPECT_EQ(clicks, before + 1);
    }
}

TEST_F(WindowLoopTest, ClosingTheWindowEndsTheLoop) {
    ASSERT_TRUE(loop);
    EXPECT_TRUE(TurnAfter(2));
    events.Push(PlatformEventType::Quit);
    // Two frames are due in this turn, yet the quit event ends it with none stepped.
    EXPECT_FALSE(TurnAfter(2));
    EXPECT_EQ(session->Frames(), 2) << "no frame is stepped after the window closes";
    EXPECT_EQ(session->Finish(), 0);
}

}  // namespace
