// The gem as a real level plays it, drawn at chosen moments by a camera close
// behind it: its colour before and after a paint booth, the cut lines while a cut
// gate holds it, and its outline before and after the laser slices it. The gem is
// found where the game says it is, and its pixels are those that change when its
// renderer alone is switched off, so no test leans on screen coordinates.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "Models/DiamondPlayer.h"
#include "Models/Upgrade/Cutter.h"
#include "Models/Upgrade/PaintUpgrade.h"
#include "app/GameSession.h"
#include "engine/core/Scene.h"
#include "engine/fx/CameraBrain.h"
#include "engine/log/Log.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/platform/PngWriter.h"
#include "engine/reactive/Subscription.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gpu/GlDevice.h"

namespace {

namespace fs = std::filesystem;
using Engine::Platform::Image;
using Engine::Platform::Rgba8;
using Vorel::Models::DiamondPlayer;

/// The gem's pixels in one frame: where it shows, and the frame itself.
struct GemShot {
    Image Frame;
    std::vector<bool> Mask;  ///< per pixel, rows from the top
    int Pixels = 0;
};

class GemRunTest : public ::testing::Test {
protected:
    static constexpr int c_width = 270;
    static constexpr int c_height = 480;

    ~GemRunTest() override {
        renderer.reset();
        device.reset();
        session.reset();
        fs::remove_all(dataDir);
    }

    /// Opens a level as the good bot plays it, seeded so that every run is the same.
    void Open(const std::string& level) {
        Vorel::App::HeadlessOptions options;
        options.DataDir = dataDir;
        options.AssetDir = VOREL_ASSET_DIR;
        options.DebugLevel = fs::path(VOREL_ASSET_DIR) / "levels" / level;
        options.Autoplay = "good";
        options.Seed = 1;
        options.Frames = 60 * 90;
        int code = 0;
        session = Vorel::App::GameSession::Open(options, out, err, code);
        ASSERT_TRUE(session) << err.str();
        device = std::make_unique<Engine::Gpu::GlDevice>(context->Framebuffer());
        renderer = std::make_unique<Engine::SceneRenderer>(*device, std::string(VOREL_ASSET_DIR) + "/shaders");
        ASSERT_TRUE(renderer->IsReady()) << renderer->Error();
    }
    Engine::World& World() { return session->World(); }
    DiamondPlayer& Player() { return *World().GetScene().FindObjectOfType<DiamondPlayer>(); }
    Engine::GameObject& Gem() { return *Player().Gem; }
    Engine::Material& GemLook() { return Gem().GetComponent<Engine::Renderer>()->GetMaterial(); }

    /// Steps until `done` holds, or fails the test after `seconds` more of game time.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        const double end = World().GetClock().Time + seconds;
        while (!done()) {
            if (World().GetClock().Time > end || session->Done()) return false;
            session->Step();
        }
        return true;
    }
    bool StepTo(double seconds) {
        return StepUntil([&] { return World().GetClock().Time >= seconds; }, seconds + 1);
    }

    /// Draws the world now from just behind and above the gem, with its renderer
    /// on and then off; the camera and the renderers are put back as they were.
    GemShot Shoot(const std::string& name) {
        Engine::GameObject& gem = Gem();
        auto* look = gem.GetComponent<Engine::Renderer>();
        Engine::Transform& eye = World().GetScene().FindObjectOfType<Engine::CameraBrain>()->Owner().GetTransform();
        const Engine::Vec3 keptAt = eye.Position();
        const Engine::Quat keptTurn = eye.Rotation();
        const Engine::Vec3 at = gem.GetTransform().Position();
        const Engine::Vec3 ahead = Player().GetTransform().Forward();
        const Engine::Vec3 from = at - ahead * 2.0f + Engine::Vec3(0, 1.2f, 0);
        eye.SetPositionAndRotation(from, glm::quatLookAtLH(glm::normalize(at - from), Engine::Vec3(0, 1, 0)));
        // Pieces already cut off lie over the gem's old outline; they are not the gem.
        // The road and the scenery go too, so that the two shots differ only by the
        // stone, and nothing behind it shows through in either.
        std::vector<Engine::Renderer*> hidden;
        for (auto* r : World().GetScene().FindObjectsOfType<Engine::Renderer>())
            if (r != look && r->Enabled()) {
                r->SetEnabled(false);
                hidden.push_back(r);
            }
        GemShot shot;
        shot.Frame = Draw(name);
        look->SetEnabled(false);
        const Image without = Draw(name + "_without");
        look->SetEnabled(true);
        for (auto* r : hidden) r->SetEnabled(true);
        eye.SetPositionAndRotation(keptAt, keptTurn);

        // Its glow brightens the sky around it a little; the stone itself differs a lot.
        for (int y = 0; y < c_height; ++y)
            for (int x = 0; x < c_width; ++x) {
                const Rgba8 a = shot.Frame.At(x, y), b = without.At(x, y);
                const bool in = std::max({std::abs(a.R - b.R), std::abs(a.G - b.G), std::abs(a.B - b.B)}) > 40;
                shot.Mask.push_back(in);
                shot.Pixels += in;
            }
        return shot;
    }
    Image Draw(const std::string& name) {
        const Engine::FrameStats stats = renderer->Draw(World(), {c_width, c_height, {}});
        EXPECT_EQ(stats.Refusals, 0) << device->LastError();
        Image image = context->ReadPixels();
        Engine::Platform::WritePng(image, name + ".png");
        return image;
    }

    /// The mean colour of the gem's pixels.
    static Engine::Vec3 Mean(const GemShot& shot) {
        Engine::Vec3 sum(0);
        for (int i = 0; i < c_width * c_height; ++i)
            if (shot.Mask[size_t(i)]) {
                const Rgba8 p = shot.Frame.At(i % c_width, i / c_width);
                sum += Engine::Vec3(p.R, p.G, p.B);
            }
        return sum / float(std::max(shot.Pixels, 1));
    }
    /// The gem's pixels whose strongest channel is the strongest of `color` by a wide margin.
    static int PixelsOf(const GemShot& shot, const Engine::Rgba& color) {
        const int main = color.r >= color.g && color.r >= color.b ? 0 : color.g >= color.b ? 1 : 2;
        int n = 0;
        for (int i = 0; i < c_width * c_height; ++i) {
            if (!shot.Mask[size_t(i)]) continue;
            const Rgba8 p = shot.Frame.At(i % c_width, i / c_width);
            const int c[3] = {p.R, p.G, p.B};
            n += c[main] > c[(main + 1) % 3] + 70 && c[main] > c[(main + 2) % 3] + 70;
        }
        return n;
    }
    /// The palette colour nearest to `mean` in hue and saturation (brightness set aside).
    std::string NearestPaletteColour(const Engine::Vec3& mean) {
        auto chroma = [](Engine::Vec3 c) { return c / std::max(c.x + c.y + c.z, 1e-3f); };
        std::string best;
        float bestDistance = 1e9f;
        const auto& palette = Player().ColorConstants->Colors;
        for (COLOR key : palette.Keys()) {
            const Engine::Rgba colour = palette[key];
            const float d = glm::distance(chroma(mean), chroma({colour.r, colour.g, colour.b}));
            if (d < bestDistance) bestDistance = d, best = Vorel::Utility::KeyText(key);
        }
        return best;
    }
    /// How many of the gem's pixels in `a` are clearly another colour in `b`.
    static int Differing(const GemShot& a, const GemShot& b) {
        int n = 0;
        for (int i = 0; i < c_width * c_height; ++i) {
            if (!a.Mask[size_t(i)] || !b.Mask[size_t(i)]) continue;
            const Rgba8 p = a.Frame.At(i % c_width, i / c_width), q = b.Frame.At(i % c_width, i / c_width);
            n += std::max({std::abs(p.R - q.R), std::abs(p.G - q.G), std::abs(p.B - q.B)}) > 24;
        }
        return n;
    }
    std::string PaletteName(COLOR color) { return Vorel::Utility::KeyText(color); }

    fs::path dataDir = fs::temp_directory_path() / ("vorel-gem-" + std::to_string(getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::ostringstream out, err;
    std::unique_ptr<Engine::Platform::OffscreenContext> context =
        Engine::Platform::OffscreenContext::Create({c_width, c_height});
    std::unique_ptr<Vorel::App::GameSession> session;
    std::unique_ptr<Engine::Gpu::GlDevice> device;
    std::unique_ptr<Engine::SceneRenderer> renderer;
};

TEST_F(GemRunTest, AfterAPaintBoothTheGemShowsTheBoothsColourAndBeforeItItsOwn) {
    Open("level01.json");
    ASSERT_TRUE(StepTo(8));
    const COLOR start = Player().GemColor;
    const GemShot before = Shoot("run_paint_before");
    ASSERT_GT(before.Pixels, 400);
    EXPECT_EQ(NearestPaletteColour(Mean(before)), PaletteName(start));

    // Through a booth, and a second more for the colour to blend in.
    ASSERT_TRUE(StepUntil([&] { return Player().GemColor != start; }, 20));
    const COLOR painted = Player().GemColor;
    bool aBoothOfIt = false;
    for (auto* booth : World().GetScene().FindObjectsOfType<Vorel::Models::Upgrade::PaintUpgrade>(true))
        aBoothOfIt |= booth->Color == painted;
    EXPECT_TRUE(aBoothOfIt) << PaletteName(painted);
    ASSERT_TRUE(StepTo(World().GetClock().Time + 1.5));
    const GemShot after = Shoot("run_paint_after");
    ASSERT_GT(after.Pixels, 400);
    EXPECT_EQ(NearestPaletteColour(Mean(after)), PaletteName(painted));
}

TEST_F(GemRunTest, WhileACutGateHoldsTheGemItsCutLinesShowOnItAndTheSliceChangesItsOutline) {
    Open("level02.json");
    ASSERT_TRUE(StepTo(8));
    const GemShot uncut = Shoot("run_cut_far");
    const Engine::Rgba line = GemLook().GetColor("_LineColor");
    EXPECT_LE(PixelsOf(uncut, line), 2) << "no lines before a cut gate";

    // The gate has switched the group on and the laser is about to sweep.
    int slices = 0;
    auto counted = Vorel::Models::Upgrade::CutJournal::Instance().Slices.Subscribe(
        [&](const Vorel::Models::Upgrade::CutSliceHappening&) { ++slices; });
    ASSERT_TRUE(StepUntil([&] { return GemLook().GetFloat("_tLineThickness") > 0; }, 20));
    ASSERT_TRUE(StepUntil([&] {
        auto* cutter = World().GetScene().FindObjectOfType<Vorel::Models::Upgrade::Cutter>();
        return cutter && cutter->IsCutting();
    }, 5));
    ASSERT_EQ(slices, 0);
    const GemShot lined = Shoot("run_cut_lines");
    ASSERT_GT(lined.Pixels, 400);
    EXPECT_GT(PixelsOf(lined, line), 30);
    EXPECT_LT(PixelsOf(lined, line), lined.Pixels / 3) << "lines, not a painted stone";

    // The first slice: the gem stands still under the laser, so only its mesh changed.
    ASSERT_TRUE(StepUntil([&] { return slices > 0; }, 5));
    const GemShot cut = Shoot("run_cut_after");
    int changed = 0;
    for (size_t i = 0; i < cut.Mask.size(); ++i) changed += cut.Mask[i] != lined.Mask[i];
    EXPECT_LT(cut.Pixels, lined.Pixels * 95 / 100) << "a piece is gone";
    EXPECT_GT(changed, lined.Pixels / 20);
}

TEST_F(GemRunTest, PastTheCutCompleteZoneTheGemShowsTheFinishedCutsSmallPolishedFacets) {
    Open("level09.json");
    Engine::LogCapture log;
    ASSERT_TRUE(StepTo(8));
    ASSERT_TRUE(StepUntil([&] { return !GemLook().GetTexture("_NormalMap").empty(); }, 60));
    const std::string map = GemLook().GetTexture("_NormalMap");
    ASSERT_TRUE(StepTo(World().GetClock().Time + 0.5));
    const GemShot polished = Shoot("run_polished");
    // The same moment without the map, put back at once: the game never reads it.
    GemLook().SetTexture("_NormalMap", "");
    const GemShot plain = Shoot("run_unpolished");
    GemLook().SetTexture("_NormalMap", map);
    ASSERT_GT(plain.Pixels, 400);
    // Every small facet leans its own way, so most of the stone changes its shade.
    EXPECT_GT(Differing(polished, plain), plain.Pixels * 2 / 5);
    for (auto& line : log.Texts(Engine::LogLevel::Error)) EXPECT_EQ(line.find(map), std::string::npos) << line;
}

}  // namespace
