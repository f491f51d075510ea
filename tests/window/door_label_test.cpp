// The math doors' labels as a real level shows them: the bot plays a level with
// doors, and the first door is drawn from just behind the gem as it comes up to
// it, with its label's text on and then off. What changes is the label alone: a
// white "+50" in a dark outline, as wide for its height as the text's box.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "Models/BasicMathDoor.h"
#include "Models/DiamondPlayer.h"
#include "app/GameSession.h"
#include "engine/core/Scene.h"
#include "engine/fx/CameraBrain.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/platform/PngWriter.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gpu/GlDevice.h"
#include "engine/render/text/TextLayout.h"
#include "engine/ui/Text3D.h"

namespace {

namespace fs = std::filesystem;
using Engine::Platform::Image;
using Engine::Platform::Rgba8;

constexpr int c_width = 270;
constexpr int c_height = 480;

int Luma(Rgba8 p) { return (p.R * 3 + p.G * 6 + p.B) / 10; }

TEST(DoorLabel, TheFirstDoorOfALevelShowsItsOperationInWhiteOutlinedDarkAsTheGemComesUpToIt) {
    const fs::path dataDir = fs::temp_directory_path() / ("vorel-door-label-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    struct Tidy {
        fs::path Dir;
        ~Tidy() { fs::remove_all(Dir); }
    } tidy{dataDir};
    Vorel::App::HeadlessOptions options;
    options.DataDir = dataDir;
    options.AssetDir = VOREL_ASSET_DIR;
    options.DebugLevel = fs::path(VOREL_ASSET_DIR) / "levels" / "level07.json";
    options.Autoplay = "good";
    options.Seed = 1;
    options.Frames = 60 * 90;
    std::ostringstream out, err;
    int code = 0;
    auto session = Vorel::App::GameSession::Open(options, out, err, code);
    ASSERT_TRUE(session) << err.str();
    Engine::Scene& scene = session->World().GetScene();

    // The door nearest the start, and the gem coming up to it, once the level is there.
    Vorel::Models::DiamondPlayer* player = nullptr;
    while (!session->Done() && !(player = scene.FindObjectOfType<Vorel::Models::DiamondPlayer>())) session->Step();
    ASSERT_NE(player, nullptr);
    Vorel::Models::BasicMathDoor* door = nullptr;
    auto gap = [&](const Vorel::Models::BasicMathDoor* d) {
        return glm::length(d->Owner().GetTransform().Position() - player->Gem->GetTransform().Position());
    };
    for (auto* d : scene.FindObjectsOfType<Vorel::Models::BasicMathDoor>())
        if (!door || gap(d) < gap(door)) door = d;
    ASSERT_NE(door, nullptr);
    while (gap(door) > 9 && !session->Done()) session->Step();
    ASSERT_FALSE(session->Done());
    auto* label = door->Owner().GetComponentInChildren<Engine::Text3D>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Value, "+50");

    // From behind and above the gem, looking at the label.
    auto* brain = scene.FindObjectOfType<Engine::CameraBrain>();
    Engine::Transform& eye = brain->Owner().GetTransform();
    const float fov = brain->FieldOfView();
    const Engine::Vec3 target = label->Owner().GetTransform().Position();
    const Engine::Vec3 from = player->Gem->GetTransform().Position() - door->Owner().GetTransform().Forward() * 3.0f +
                              Engine::Vec3(0, 1.5f, 0);
    eye.SetPositionAndRotation(from, glm::quatLookAtLH(glm::normalize(target - from), Engine::Vec3(0, 1, 0)));

    auto context = Engine::Platform::OffscreenContext::Create({c_width, c_height});
    Image shown, bare;
    {
        Engine::Gpu::GlDevice device(context->Framebuffer());
        Engine::SceneRenderer renderer(device, (fs::path(VOREL_ASSET_DIR) / "shaders").string());
        ASSERT_TRUE(renderer.IsReady()) << renderer.Error();
        EXPECT_EQ(renderer.Draw(session->World(), {c_width, c_height, {}}).Refusals, 0);
        shown = context->ReadPixels();
        label->SetEnabled(false);
        renderer.Draw(session->World(), {c_width, c_height, {}});
        bare = context->ReadPixels();
        label->SetEnabled(true);
    }
    Engine::Platform::WritePng(shown, "door_label.png");

    int x0 = c_width, y0 = c_height, x1 = -1, y1 = -1, changed = 0, white = 0, dark = 0;
    for (int y = 0; y < c_height; ++y)
        for (int x = 0; x < c_width; ++x) {
            const Rgba8 a = shown.At(x, y), b = bare.At(x, y);
            if (std::max({std::abs(a.R - b.R), std::abs(a.G - b.G), std::abs(a.B - b.B)}) <= 24) continue;
            ++changed;
            white += a.R > 225 && a.G > 225 && a.B > 225;
            dark += Luma(a) < 80;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    ASSERT_GT(changed, 200) << "the label should stand out at this distance";
    EXPECT_GT(white, changed / 6);
    EXPECT_GT(dark, changed / 6);
    // All of it within the label's box as the camera sees it (grown by the outline's
    // room), and across most of its width: the whole text, at its size.
    std::string error;
    const auto atlas = Engine::FontAtlas::Load(
        Engine::SceneRenderer::FontBesideShaders((fs::path(VOREL_ASSET_DIR) / "shaders").string()), error);
    ASSERT_TRUE(atlas) << error;
    const Engine::Vec2 half = Engine::MeasureText(*atlas, label->Value, {label->FontSize}) * 0.5f +
                              Engine::Vec2(0.2f * label->FontSize);
    const Engine::Mat4 view = glm::inverse(glm::translate(Engine::Mat4(1), eye.Position()) * glm::mat4_cast(eye.Rotation()));
    const Engine::Mat4 projection = glm::perspectiveLH_NO(glm::radians(fov), float(c_width) / c_height, 0.1f, 400.0f);
    float bx0 = 1e9f, bx1 = -1e9f, by0 = 1e9f, by1 = -1e9f;
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            const Engine::Vec4 world = label->Owner().GetTransform().LocalToWorld() * Engine::Vec4(sx * half.x, sy * half.y, 0, 1);
            const Engine::Vec4 clip = projection * view * world;
            const float px = (clip.x / clip.w * 0.5f + 0.5f) * c_width, py = (0.5f - clip.y / clip.w * 0.5f) * c_height;
            bx0 = std::min(bx0, px), bx1 = std::max(bx1, px), by0 = std::min(by0, py), by1 = std::max(by1, py);
        }
    EXPECT_TRUE(x0 >= bx0 && x1 <= bx1 && y0 >= by0 && y1 <= by1)
        << "ink " << x0 << ".." << x1 << " x " << y0 << ".." << y1 << " outside " << bx0 << ".." << bx1 << " x " << by0
        << ".." << by1;
    EXPECT_GT(float(x1 - x0), 0.7f * (bx1 - bx0)) << "ink " << x0 << ".." << x1 << " in " << bx0 << ".." << bx1;
}

}  // namespace
