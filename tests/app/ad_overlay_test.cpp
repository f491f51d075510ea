// The advert overlay played as a player plays it: a level won by the bot, the claim
// tapped, and then the overlay's own buttons tapped by a finger at the place their
// layout gives on the screen, through the same input and hit test as every tap.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <cmath>
#include <optional>
#include <sstream>

#include "Views/AdOverlayView.h"
#include "app/GameSession.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "sdk/Ads/AdNetwork.h"

namespace {

namespace fs = std::filesystem;
using Vorel::Sdk::AdNetwork;
using Vorel::Sdk::AdOnScreen;

constexpr int c_finger = 5;  ///< clear of the bot's fingers

/// What the transcript told of the first sale and claim.
struct Claim {
    long SaleTotal = -1;
    long Paid = -1;
    std::string Result;
    long ResultFrame = -1;
    long Destroyed = -1;    ///< frame the won level made way for the next
};

class AdOverlayTest : public ::testing::Test {
protected:
    ~AdOverlayTest() override { fs::remove_all(dataDir); }

    /// Plays one level with the bot under `ads`; `afterFrame` may tap.
    Claim Play(const std::string& ads, std::function<void(Engine::World&, Vorel::App::GameSession&)> afterFrame) {
        Vorel::App::HeadlessOptions options;
        options.DataDir = dataDir;
        options.AssetDir = VOREL_ASSET_DIR;
        options.Autoplay = "good";
        options.Levels = 1;
        options.Seed = 1;
        options.Ads = ads;
        options.Transcript = true;
        Vorel::App::GameSession* running = nullptr;
        options.AfterFrame = [&](Engine::World& world) { afterFrame(world, *running); };
        int code = 0;
        auto session = Vorel::App::GameSession::Open(options, out, err, code);
        EXPECT_TRUE(session) << err.str();
        if (!session) return {};
        running = session.get();
        while (!session->Done()) session->Step();
        EXPECT_EQ(session->Finish(), 0) << err.str();
        return Read();
    }

    Claim Read() const {
        Claim claim;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) {
            const Engine::Json l = Engine::Json::parse(line);
            if (l["kind"] == "bus" && l["type"] == "ShowBonusEvent" && claim.SaleTotal < 0)
                claim.SaleTotal = l["fields"]["Total"];
            if (l["kind"] == "bus" && l["type"] == "AddMoneyEvent" && claim.Paid < 0) claim.Paid = l["fields"]["Amount"];
            if (l["kind"] == "ad" && l.contains("result") && claim.Result.empty()) {
                claim.Result = l["result"];
                claim.ResultFrame = l["frame"];
            }
            if (l["kind"] == "level" && l["state"] == "destroyed" && l["levelNo"] == 1) claim.Destroyed = l["frame"];
        }
        return claim;
    }

    /// Where a finger taps `button`: the middle of its layout rect in screen pixels,
    /// provided the UI's hit test there lands on that button.
    static std::optional<Engine::Vec2> TapPoint(Engine::World& world, Engine::Button& button) {
        const Engine::Canvas* root = nullptr;
        for (const Engine::GameObject* o = &button.Owner(); o; o = o->Parent())
            if (auto* canvas = o->GetComponent<Engine::Canvas>()) root = canvas;
        if (!root) return std::nullopt;
        const Engine::Vec2 at = Engine::RectTransform::RectOf(button.Owner()).Center() * root->ScaleFactor();
        auto& ui = world.Get<Engine::UiSystem>();
        if (Engine::UiSystem::ButtonOf(ui.HitTest(at)) != &button) return std::nullopt;
        return at;
    }

    static Vorel::Views::AdOverlayView* Overlay(Engine::World& world) {
        return world.GetScene().FindObjectOfType<Vorel::Views::AdOverlayView>(true);
    }

    fs::path dataDir = fs::temp_directory_path() / ("vorel-ad-overlay-" + std::to_string(getpid()));
    Engine::LogCapture quiet;
    std::ostringstream out, err;
};

TEST_F(AdOverlayTest, ATapOnSkipReportsSkippedAndTheClaimPaysThePlainSum) {
    int pressedAt = -1, frame = 0;
    bool sawSkipDrawn = false;
    AdOnScreen left = AdOnScreen::Rewarded;
    const Claim claim = Play("player", [&](Engine::World& world, Vorel::App::GameSession& session) {
        ++frame;
        left = world.Get<AdNetwork>().OnScreen();
        auto& fingers = *session.ScriptedFingers();
        if (pressedAt >= 0 && frame == pressedAt + 1) fingers.Release(c_finger);
        const AdNetwork& network = world.Get<AdNetwork>();
        // A second into the countdown, as a player who has seen enough.
        if (pressedAt >= 0 || !network.CanSkip() || network.CountdownLeft() > AdNetwork::c_playerCountdown - 1) return;
        auto* overlay = Overlay(world);
        ASSERT_TRUE(overlay && overlay->SkipButton());
        sawSkipDrawn = overlay->SkipButton()->Owner().ActiveInHierarchy() &&
                       Engine::CanvasGroup::AlphaAt(overlay->SkipButton()->Owner()) > 0.99f;
        if (auto at = TapPoint(world, *overlay->SkipButton())) {
            fingers.Press(c_finger, *at);
            pressedAt = frame;
        }
    });
    EXPECT_TRUE(sawSkipDrawn);
    ASSERT_GE(pressedAt, 0) << "the skip button was never where a finger could tap it";
    EXPECT_EQ(claim.Result, "skipped");
    ASSERT_GT(claim.SaleTotal, 0);
    EXPECT_EQ(claim.Paid, claim.SaleTotal) << "a skipped advert earns the plain total";
    EXPECT_EQ(left, AdOnScreen::None) << "the skipped advert left the screen";
    EXPECT_GT(claim.Destroyed, 0) << "the game went on to the next level";
}

TEST_F(AdOverlayTest, AWatchedAdvertPaysTheMultipliedSumAndHoldsTheScreenUntilClosed) {
    long closedAt = -1, frame = 0;
    bool heldTouches = false;
    const Claim claim = Play("player", [&](Engine::World& world, Vorel::App::GameSession&) {
        ++frame;
        const AdNetwork& network = world.Get<AdNetwork>();
        if (network.CanClose()) {
            // Until the bot closes it, the overlay takes the touches, so the level under it waits.
            auto* overlay = Overlay(world);
            ASSERT_TRUE(overlay && overlay->CloseButton());
            heldTouches = overlay->CloseButton()->Owner().ActiveInHierarchy() &&
                          Engine::CanvasGroup::BlocksRaycastsAt(overlay->CloseButton()->Owner());
        } else if (closedAt < 0 && heldTouches && network.OnScreen() == AdOnScreen::None) {
            closedAt = frame;
        }
    });
    EXPECT_EQ(claim.Result, "finished");
    ASSERT_GT(claim.SaleTotal, 0);
    EXPECT_GT(claim.Paid, claim.SaleTotal) << "a finished advert multiplies the total";
    EXPECT_TRUE(heldTouches);
    ASSERT_GT(closedAt, 0) << "the close button took the advert away";
    EXPECT_GT(claim.Destroyed, 0) << "the game went on to the next level";
}

TEST_F(AdOverlayTest, ATapOnAWatchedAdvertIsNotTheTapThatStartsTheNextLevel) {
    // No bot: the start tap alone wins level 1 on the centre line, and these taps do the rest.
    Vorel::App::HeadlessOptions options;
    options.DataDir = dataDir;
    options.AssetDir = VOREL_ASSET_DIR;
    options.Seed = 1;
    options.Ads = "player";
    options.Transcript = true;
    options.Seconds = 56;
    long closedAt = -1, frame = 0;
    options.AfterFrame = [&](Engine::World& world) {
        ++frame;
        if (closedAt < 0 && frame > 60 * 49 && world.Get<AdNetwork>().OnScreen() == AdOnScreen::None) closedAt = frame;
    };
    int code = 0;
    auto session = Vorel::App::GameSession::Open(options, out, err, code);
    ASSERT_TRUE(session) << err.str();
    auto tap = [&](double at, Engine::Vec2 where) {
        const long f = std::lround(at * 60);
        session->ScriptedFingers()->At(f, [where](Engine::ScriptedFingerSource& s) { s.Press(3, where); });
        session->ScriptedFingers()->At(f + 1, [](Engine::ScriptedFingerSource& s) { s.Release(3); });
    };
    tap(4, {540, 1400});   // starts level 1
    tap(41, {540, 360});   // the claim button: the rewarded advert counts down to 46 s, pays, and waits
    tap(48.5, {540, 960}); // on the advert, over the next level's control screen (up at 47.6 s)
    tap(49, {960, 1800});  // the close button, top right
    tap(51, {540, 960});   // now the level starts
    while (!session->Done()) session->Step();
    EXPECT_EQ(session->Finish(), 0) << err.str();
    const Claim claim = Read();
    EXPECT_EQ(claim.Result, "finished");
    EXPECT_GT(claim.Paid, claim.SaleTotal);
    ASSERT_GT(closedAt, 0) << "the close button took the advert away";
    EXPECT_LE(closedAt, 60 * 49 + 3);
    long started = -1;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        const Engine::Json l = Engine::Json::parse(line);
        if (l["kind"] == "level" && l["state"] == "started" && l["levelNo"] == 2) started = l["frame"];
    }
    EXPECT_GE(started, 60 * 51) << "level 2 started on the tap after the advert, not on the one on it";
}

TEST_F(AdOverlayTest, AScriptedAdvertIsDrawnButLetsEveryTouchThrough) {
    int drawnFrames = 0, blockingFrames = 0;
    const Claim claim = Play("skipped", [&](Engine::World& world, Vorel::App::GameSession&) {
        if (world.Get<AdNetwork>().OnScreen() == AdOnScreen::None) return;
        auto* overlay = Overlay(world);
        ASSERT_TRUE(overlay && overlay->SkipButton());
        const Engine::GameObject& skip = overlay->SkipButton()->Owner();
        if (Engine::CanvasGroup::AlphaAt(skip) > 0.99f && skip.ActiveInHierarchy()) ++drawnFrames;
        if (Engine::CanvasGroup::BlocksRaycastsAt(skip)) ++blockingFrames;
    });
    EXPECT_EQ(claim.Result, "skipped");
    EXPECT_EQ(claim.Paid, claim.SaleTotal);
    EXPECT_GT(drawnFrames, 50) << "the advert's second of play is drawn";
    EXPECT_EQ(blockingFrames, 0);
}

}  // namespace
