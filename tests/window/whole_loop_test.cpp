// The whole loop played in the window by a finger script, on an offscreen surface:
// the tap to play, drags through the first level's gates, the sale, the claim button
// tapped where it is, the rewarded advert watched and closed as a player does, and
// the next level started. The window's run writes the headless run's transcript for
// the same script and seed, and leaves the same "Level" and "Money" stored.
// (By hand in a real window: see "--fingers" in docs/command-line.md.)
//
// It is the one test that draws a whole level, some 380 frames of eight steps each,
// and so the slowest of the window's: about 12 s in the dev build and a minute under
// the sanitizers on a busy machine, nearly all of it llvmpipe and the renderer.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "WindowHarness.h"
#include "Views/AdOverlayView.h"
#include "Views/ClaimMultiplierView.h"
#include "app/GameSession.h"
#include "app/Runner.h"
#include "app/window/WindowLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"
#include "engine/input/InputSystem.h"
#include "engine/log/Log.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/storage/SqliteSettingsStore.h"
#include "engine/ui/UiSystem.h"

namespace {

namespace fs = std::filesystem;
using namespace WindowTest;
using Engine::Json;
using Vorel::App::GameSession;
using Vorel::App::WindowLoop;

/// Game seconds the script plays: the first level, its sale and claim, and the start of the next.
constexpr double c_seconds = 51;

/// What one run left behind.
struct Played {
    std::string Transcript;
    int Level = -1;                      ///< stored "Level"
    int Money = -1;                      ///< stored "Money"
    std::vector<std::string> TouchedOn;  ///< for each finger that went down: "claim", "close" or "-" (neither)
};

/// What a finger going down at `at` presses, as the UI's hit test finds it.
std::string PressedBy(Engine::World& world, Engine::Vec2 at) {
    const Engine::Button* button = Engine::UiSystem::ButtonOf(world.Get<Engine::UiSystem>().HitTest(at));
    if (!button) return "-";
    for (auto* claim : world.GetScene().FindObjectsOfType<Vorel::Views::ClaimMultiplierView>())
        if (claim->Active() && button == claim->ClaimButton()) return "claim";
    for (auto* overlay : world.GetScene().FindObjectsOfType<Vorel::Views::AdOverlayView>())
        if (button == overlay->CloseButton()) return "close";
    return "-";
}

Played Play(bool inWindow) {
    const fs::path dataDir = fs::temp_directory_path() /
                             ("vorel-whole-loop-" + std::to_string(getpid()) + (inWindow ? "-window" : "-headless"));
    fs::remove_all(dataDir);
    Played played;
    Vorel::App::HeadlessOptions options;
    options.DataDir = dataDir;
    options.AssetDir = VOREL_ASSET_DIR;
    options.Seed = 1;
    options.Transcript = true;
    options.Taps.clear();  // the script's own first press starts the level
    options.FingerScript = VOREL_TEST_DATA_DIR "/whole_loop.json";
    options.Ads = "player";  // the window's way: each advert counts down and waits for its close button
    options.Seconds = c_seconds;
    options.UntilClosed = inWindow;
    options.AfterFrame = [&played](Engine::World& world) {
        for (Engine::Finger* finger : world.Get<Engine::InputSystem>().Fingers())
            if (finger->IsDownThisFrame) played.TouchedOn.push_back(PressedBy(world, finger->ScreenPosition));
    };
    std::ostringstream out, err;
    {
        Engine::LogCapture quiet;
        int code = 0;
        auto session = GameSession::Open(options, out, err, code);
        EXPECT_TRUE(session) << err.str();
        if (!session) return played;
        if (inWindow) {
            // A phone's tall shape, small: bars above and below the frame (a drawn frame costs
            // llvmpipe nearly the same at any size, so a small one saves little but memory).
            auto surface = OffscreenContext::Create({108, 234});
            HandEvents events;
            HandClock clock;
            WindowLoop loop(*session, *surface, events, clock, fs::path(VOREL_ASSET_DIR) / "shaders");
            do clock.Now += WindowLoop::c_maxStepsPerTurn * static_cast<double>(session->Dt());
            while (loop.Turn());
        } else {
            while (!session->Done()) session->Step();
        }
        EXPECT_EQ(session->Frames(), session->FramesToRun());
        EXPECT_EQ(session->Finish(), 0) << err.str();
    }
    played.Transcript = out.str();
    auto store = Engine::SqliteSettingsStore::Open(Vorel::App::SettingsFile(dataDir));
    played.Level = store->GetInt("Level", -1);
    played.Money = store->GetInt("Money", -1);
    store.reset();
    fs::remove_all(dataDir);
    return played;
}

std::vector<Json> Lines(const std::string& transcript) {
    std::vector<Json> lines;
    std::istringstream in(transcript);
    for (std::string text; std::getline(in, text);) lines.push_back(Json::parse(text, nullptr, false));
    return lines;
}

/// The first line where two transcripts part, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool moreA = bool(std::getline(ia, la)), moreB = bool(std::getline(ib, lb));
        if (!moreA && !moreB) return "";
        if (la != lb || moreA != moreB)
            return "line " + std::to_string(n) + ":\n  headless: " + (moreA ? la : "(ended)") +
                   "\n  window:   " + (moreB ? lb : "(ended)");
    }
}

TEST(WholeLoopTest, AFingerScriptPlaysTheLoopInTheWindowAsHeadlessFromStartToTheNextLevel) {
    const Played headless = Play(false);
    const Played window = Play(true);

    // The loop happened, as the script means it to.
    bool started = false, nextStarted = false, judged = false, finished = false;
    int total = 0;
    std::vector<int> paid;
    for (const Json& line : Lines(headless.Transcript)) {
        ASSERT_FALSE(line.is_discarded());
        if (line["kind"] == "level" && line["state"] == "started") (line["levelNo"] == 1 ? started : nextStarted) = true;
        if (line["kind"] == "ad" && line["request"] == "rewarded" && line.value("result", "") == "finished") finished = true;
        if (line["kind"] != "bus") continue;
        const Json& fields = line["fields"];
        if (line["type"] == "ShowBonusEvent") {
            total = fields["Total"].get<int>();
            // The drags took the gem through the ordered colour's booth and the ordered accessory's half.
            judged = fields["Color"] == fields["ColorMax"] && fields["Ornament"] == fields["OrnamentMax"] &&
                     fields["ColorMax"].get<double>() > 0 && fields["OrnamentMax"].get<double>() > 0;
        }
        if (line["type"] == "AddMoneyEvent") paid.push_back(fields["Amount"].get<int>());
    }
    EXPECT_TRUE(started) << "the script's first press did not start the level";
    EXPECT_TRUE(judged) << "the drags missed the level's gates";
    EXPECT_TRUE(finished) << "no rewarded advert was watched to the end";
    ASSERT_EQ(paid.size(), 1u) << "the claim is paid once";
    EXPECT_GT(paid[0], total) << "a finished advert multiplies the sale's total";
    EXPECT_TRUE(nextStarted) << "the next level did not start";
    EXPECT_EQ(headless.TouchedOn, (std::vector<std::string>{"-", "claim", "close", "-"}))
        << "the script's taps: to play, the claim button, the advert's close button, to play";

    // The window plays it the same.
    EXPECT_EQ(FirstDifference(headless.Transcript, window.Transcript), "");
    EXPECT_EQ(window.TouchedOn, headless.TouchedOn);
    EXPECT_EQ(headless.Level, 1) << "the first level done";
    EXPECT_EQ(headless.Money, paid[0]);
    EXPECT_EQ(window.Level, headless.Level);
    EXPECT_EQ(window.Money, headless.Money);
}

}  // namespace
