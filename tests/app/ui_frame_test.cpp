// The game's own screens drawn on the null device: a level played by the bot
// from the splash to the sale, and every screen of the main scene shown at once,
// each frame's UI within its budget of draw calls.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "app/GameSession.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/render/gpu/NullDevice.h"
#include "engine/render/ui/UiRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace {

namespace fs = std::filesystem;

/// The most draw calls the UI may take in any frame.
constexpr int c_uiDrawBudget = 10;

class UiFrameTest : public ::testing::Test {
protected:
    ~UiFrameTest() override { fs::remove_all(dataDir); }

    std::unique_ptr<Vorel::App::GameSession> Open(std::function<void(Engine::World&)> afterFrame) {
        Vorel::App::HeadlessOptions options;
        options.DataDir = dataDir;
        options.AssetDir = VOREL_ASSET_DIR;
        options.Autoplay = "good";
        options.Levels = 1;
        options.Seed = 1;
        options.AfterFrame = std::move(afterFrame);
        int code = 0;
        auto session = Vorel::App::GameSession::Open(options, out, err, code);
        EXPECT_TRUE(session) << err.str();
        return session;
    }

    fs::path dataDir = fs::temp_directory_path() / ("vorel-ui-frame-" + std::to_string(getpid()));
    Engine::LogCapture quiet;
    std::ostringstream out, err;
    Engine::Gpu::NullDevice device;
    Engine::UiRenderer ui{device, (fs::path(VOREL_ASSET_DIR) / "shaders").string()};
};

TEST_F(UiFrameTest, ALevelFromSplashToSaleDrawsItsUiWithinBudget) {
    ASSERT_TRUE(ui.IsReady()) << ui.Error();
    int most = 0, refusals = 0, frames = 0, evaluationFrames = 0;
    auto session = Open([&](Engine::World& world) {
        const Engine::UiFrameStats stats = ui.Draw(world, {540, 960, {}});
        most = std::max(most, stats.DrawCalls);
        refusals += stats.Refusals;
        ++frames;
        // The sale's screen, once it is up, is drawn too.
        for (Engine::CanvasGroup* group : world.GetScene().FindObjectsOfType<Engine::CanvasGroup>())
            if (group->Owner().Name == "Evaluation" && group->EffectiveAlpha() > 0.99f && stats.Graphics > 10)
                ++evaluationFrames;
    });
    ASSERT_TRUE(session);
    while (!session->Done()) session->Step();
    EXPECT_EQ(session->Finish(), 0) << err.str();
    EXPECT_GT(frames, 600);
    EXPECT_GT(evaluationFrames, 0) << "the bot reached the sale";
    EXPECT_GE(most, 1);
    EXPECT_LE(most, c_uiDrawBudget);
    EXPECT_EQ(refusals, 0) << device.LastError();
}

TEST_F(UiFrameTest, EveryScreenShownAtOnceIsStillWithinBudget) {
    ASSERT_TRUE(ui.IsReady()) << ui.Error();
    auto session = Open({});
    ASSERT_TRUE(session);
    for (int i = 0; i < 30; ++i) session->Step();  // the level is loaded and its screens exist
    Engine::Scene& scene = session->World().GetScene();
    for (Engine::CanvasGroup* group : scene.FindObjectsOfType<Engine::CanvasGroup>(true)) group->SetAlpha(1);
    int images = 0;
    for (Engine::Image* image : scene.FindObjectsOfType<Engine::Image>(true)) {
        image->Owner().SetActive(true);
        for (Engine::GameObject* o = image->Owner().Parent(); o; o = o->Parent()) o->SetActive(true);
        image->SetFillAmount(1);
        if (image->Color.a > 0) ++images;
    }
    device.ClearRecord();
    const Engine::UiFrameStats stats = ui.Draw(session->World(), {540, 960, {}});
    EXPECT_EQ(stats.Refusals, 0) << device.LastError();
    EXPECT_EQ(stats.Graphics, images) << "every image of every screen is drawn";
    EXPECT_GE(images, 25) << "the scene and the level hold their screens";
    EXPECT_LE(stats.DrawCalls, c_uiDrawBudget);
    EXPECT_EQ(int(device.Draws().size()), stats.DrawCalls);
}

}  // namespace
