// The sale's claim button clicked with the mouse in the window, on an offscreen
// surface: platform events, the portrait framing, the input system, the UI's hit
// test, the button and the claim panel, as a player's click goes. On a phone's tall
// window and on the default one, the button is drawn inside its rect, a click on it
// pays the claim once, and a second click, or one just outside it, pays nothing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "WindowHarness.h"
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
#include "engine/ui/Image.h"

namespace {

namespace fs = std::filesystem;
using namespace WindowTest;
using Vorel::App::GameSession;
using Vorel::App::WindowLoop;
using Vorel::Views::ClaimMultiplierView;

/// Game seconds the first level may take to reach its claim panel.
constexpr double c_claimWithin = 60;

/// What the transcript says the claim did.
struct Payments {
    int Total = -1;        ///< the sale's total
    int Adverts = 0;       ///< rewarded adverts asked for
    std::vector<int> Paid; ///< each AddMoneyEvent's amount
};

class ClaimClickTest : public ::testing::TestWithParam<PixelSize> {
protected:
    ClaimClickTest() {
        Vorel::App::HeadlessOptions options;
        options.DataDir = dataDir;
        options.AssetDir = VOREL_ASSET_DIR;
        options.Seed = 1;
        options.Transcript = true;
        options.UntilClosed = true;
        options.Taps = {4.0};  // starts the first level; the gem runs the middle of the track to the sale
        int code = 0;
        session = GameSession::Open(options, out, err, code);
        EXPECT_TRUE(session) << err.str();
        if (session) loop = std::make_unique<WindowLoop>(*session, *surface, events, clock, fs::path(VOREL_ASSET_DIR) / "shaders");
    }
    ~ClaimClickTest() override {
        loop.reset();
        session.reset();
        fs::remove_all(dataDir);
    }

    /// Moves real time on by `frames` of the game's fixed step and takes a turn of the loop.
    void TurnAfter(int frames) {
        clock.Now += frames * static_cast<double>(session->Dt());
        ASSERT_TRUE(loop->Turn());
    }
    /// Steps the frames the loop would step, without drawing them, until the claim panel swings.
    ClaimMultiplierView* RunToTheClaim() {
        while (session->World().GetClock().Time < c_claimWithin) {
            for (auto* claim : session->World().GetScene().FindObjectsOfType<ClaimMultiplierView>())
                if (claim->Active() && claim->ClaimButton()) return claim;
            session->Step();
        }
        return nullptr;
    }
    /// A press and a release of the mouse at `at` (window pixels), a frame apart, as a quick click.
    void Click(Engine::Vec2 at) {
        events.Push(PlatformEventType::PointerDown, at);
        TurnAfter(1);
        events.Push(PlatformEventType::PointerUp, at);
        TurnAfter(1);
    }
    Payments ReadPayments() const {
        Payments p;
        std::istringstream lines(out.str());
        for (std::string text; std::getline(lines, text);) {
            const Engine::Json line = Engine::Json::parse(text, nullptr, false);
            if (line.is_discarded()) continue;
            if (line["kind"] == "ad" && line["request"] == "rewarded" && !line.contains("result")) ++p.Adverts;
            if (line["kind"] != "bus") continue;
            if (line["type"] == "ShowBonusEvent") p.Total = line["fields"]["Total"].get<int>();
            if (line["type"] == "AddMoneyEvent") p.Paid.push_back(line["fields"]["Amount"].get<int>());
        }
        return p;
    }
    /// The window's pixels that the claim button's own image colours: what changes when it is tinted.
    /// The frame is drawn twice without a step between, so nothing of the game moves.
    std::pair<Engine::Vec2, Engine::Vec2> InkOf(Engine::Image& image) {
        const Engine::Rgba color = image.Color;
        image.Color = {0, 1, 0, 1};
        EXPECT_TRUE(loop->Turn());
        const Image tinted = surface->ReadPixels();
        image.Color = color;
        EXPECT_TRUE(loop->Turn());
        const Image plain = surface->ReadPixels();
        Engine::Vec2 min{1e9f, 1e9f}, max{-1, -1};
        for (int y = 0; y < plain.Height(); ++y)
            for (int x = 0; x < plain.Width(); ++x)
                if (plain.At(x, y) != tinted.At(x, y)) {
                    min = glm::min(min, Engine::Vec2(x, y));
                    max = glm::max(max, Engine::Vec2(x + 1, y + 1));
                }
        return {min, max};
    }

    fs::path dataDir = fs::temp_directory_path() / ("vorel-claim-click-" + std::to_string(getpid()));
    Engine::LogCapture quiet;
    std::ostringstream out, err;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<OffscreenContext> surface = OffscreenContext::Create(GetParam());
    HandEvents events;
    HandClock clock;
    std::unique_ptr<WindowLoop> loop;
};

TEST_P(ClaimClickTest, AClickOnTheClaimButtonPaysOnceAndNothingAroundItPays) {
    ASSERT_TRUE(loop);
    const PixelSize window = GetParam();
    ClaimMultiplierView* claim = RunToTheClaim();
    ASSERT_TRUE(claim) << "the first level never opened its claim panel";
    for (int i = 0; i < 6; ++i) TurnAfter(8);  // the buttons have popped in
    const Engine::Vec2 screen = session->World().Get<Engine::InputSystem>().ScreenSize();
    Engine::GameObject& button = claim->ClaimButton()->Owner();
    const Engine::Rect rect = ScreenRectOf(button, screen);
    // Window pixels: y grows downward, so the rect's top edge is its smaller y.
    const Engine::Vec2 topLeft = WindowPointOf({rect.Min.x, rect.Max.y}, screen, window);
    const Engine::Vec2 bottomRight = WindowPointOf({rect.Max.x, rect.Min.y}, screen, window);

    auto* image = button.GetComponent<Engine::Image>();
    ASSERT_TRUE(image);
    const auto [inkMin, inkMax] = InkOf(*image);
    ASSERT_GE(inkMax.x, 0) << "the claim button's image is drawn nowhere";
    EXPECT_GE(inkMin.x, std::floor(topLeft.x) - 1);
    EXPECT_GE(inkMin.y, std::floor(topLeft.y) - 1);
    EXPECT_LE(inkMax.x, std::ceil(bottomRight.x) + 1);
    EXPECT_LE(inkMax.y, std::ceil(bottomRight.y) + 1);
    EXPECT_GT(inkMax.x - inkMin.x, 0.8f * (bottomRight.x - topLeft.x)) << "drawn across its rect";

    // Just past each edge, by a pixel and a half of the window.
    const Engine::Vec2 middle = (topLeft + bottomRight) * 0.5f;
    const Engine::Vec2 outside[] = {{topLeft.x - 1.5f, middle.y},
                                    {bottomRight.x + 1.5f, middle.y},
                                    {middle.x, topLeft.y - 1.5f},
                                    {middle.x, bottomRight.y + 1.5f}};
    for (const Engine::Vec2 at : outside) {
        SCOPED_TRACE(testing::Message() << "a click at " << at.x << ", " << at.y);
        Click(at);
        EXPECT_TRUE(claim->Active()) << "the panel still waits for its claim";
        EXPECT_EQ(ReadPayments().Adverts, 0);
    }

    Click(middle);
    Click(middle);  // a double click, while the advert plays
    for (int i = 0; i < 12; ++i) TurnAfter(8);  // the advert ends within the 1.6 s, and the money is paid
    Click(middle);  // on the closed panel, before the next level replaces it
    const Payments payments = ReadPayments();
    ASSERT_GT(payments.Total, 0) << "no sale";
    EXPECT_EQ(payments.Adverts, 1) << "one click, one rewarded advert";
    ASSERT_EQ(payments.Paid.size(), 1u) << "the claim is paid once";
    const int paid = payments.Paid[0];
    EXPECT_TRUE(paid == 2 * payments.Total || paid == 3 * payments.Total || paid == 5 * payments.Total)
        << paid << " is not the total " << payments.Total << " times a zone's multiplier";

    loop.reset();
    session.reset();
    auto store = Engine::SqliteSettingsStore::Open(Vorel::App::SettingsFile(dataDir));
    EXPECT_EQ(store->GetInt("Money", -1), paid) << "a new player's money is the claim";
}

INSTANTIATE_TEST_SUITE_P(Windows, ClaimClickTest, ::testing::Values(PixelSize{390, 844}, PixelSize{540, 960}),
                         [](const testing::TestParamInfo<PixelSize>& size) {
                             return std::to_string(size.param.Width) + "x" + std::to_string(size.param.Height);
                         });

}  // namespace
