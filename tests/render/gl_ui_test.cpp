// The UI drawn with GL offscreen: images cover exactly their rects, fills show
// their share, and a hidden canvas group neither shows nor stops a tap.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/frame/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedFingerSource.h"
#include "engine/platform/Image.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/platform/PngWriter.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/gpu/GlDevice.h"
#include "engine/render/ui/UiRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace {

using namespace Engine;
using Platform::Rgba8;

const std::string c_shaders = std::string(VOREL_ASSET_DIR) + "/shaders";

class GlUiTest : public ::testing::Test {
protected:
    // The screen is the frame; by the limiting axis (240 / 1920) a pixel is 8 canvas units.
    static constexpr int c_width = 160;
    static constexpr int c_height = 240;
    static constexpr float c_unitsPerPixel = 8;
    static constexpr Rgba8 c_backdrop{20, 30, 40, 255};

    GlUiTest() {
        RegisterUiTypes();
        input.SetScreenSize({c_width, c_height});
        input.SetSource(fingers);
        EXPECT_TRUE(ui.IsReady()) << ui.Error();
        EXPECT_TRUE(texts.IsReady()) << texts.Error();
        ui.UseFont(texts);
    }

    /// An image over canvas units `min` .. `min + size`, in `color`.
    Engine::Image& ImageBox(GameObject& parent, const char* name, Vec2 min, Vec2 size, Rgba color) {
        GameObject& o = scene.CreateObject(name, &parent);
        auto& rect = o.AddComponent<RectTransform>();
        rect.AnchorMin = rect.AnchorMax = rect.Pivot = {0, 0};
        rect.AnchoredPosition = min;
        rect.SizeDelta = size;
        auto& image = o.AddComponent<Engine::Image>();
        image.Color = color;
        return image;
    }
    /// The world's frame stands in as a plain backdrop; the UI is drawn over it and read back.
    Platform::Image Frame(const std::string& pictureName) {
        const Rgba clear{c_backdrop.R / 255.0f, c_backdrop.G / 255.0f, c_backdrop.B / 255.0f, 1};
        device.BeginPass({{}, c_width, c_height, {true, clear, true, 1}});
        device.EndPass();
        const UiFrameStats stats = ui.Draw(world, {c_width, c_height, {}});
        EXPECT_EQ(stats.Refusals, 0) << device.LastError();
        Platform::Image picture = context->ReadPixels();
        Platform::WritePng(picture, pictureName + ".png");
        return picture;
    }
    /// Every pixel (x from the left, y from the bottom, both in pixels) is `inside` where
    /// `covered` says and the backdrop elsewhere; counts the pixels that are not.
    static int Mismatches(const Platform::Image& picture, Rgba8 inside, const std::function<bool(int, int)>& covered) {
        int wrong = 0;
        for (int y = 0; y < c_height; ++y)
            for (int x = 0; x < c_width; ++x) {
                const Rgba8 expected = covered(x, y) ? inside : c_backdrop;
                const Rgba8 seen = picture.At(x, c_height - 1 - y);
                if (std::abs(seen.R - expected.R) > 2 || std::abs(seen.G - expected.G) > 2 || std::abs(seen.B - expected.B) > 2)
                    ++wrong;
            }
        return wrong;
    }
    void Tap(Vec2 screen) {
        fingers->Press(0, screen);
        world.Step(1.0f / 60);
        fingers->Release(0);
        world.Step(1.0f / 60);
    }

    std::unique_ptr<Platform::OffscreenContext> context = Platform::OffscreenContext::Create({c_width, c_height});
    Gpu::GlDevice device{context->Framebuffer()};
    UiRenderer ui{device, c_shaders};
    TextRenderer texts{device, c_shaders, SceneRenderer::FontBesideShaders(c_shaders)};
    World world;
    Scene& scene = world.GetScene();
    InputSystem& input = world.Get<InputSystem>();
    std::shared_ptr<ScriptedFingerSource> fingers = std::make_shared<ScriptedFingerSource>();
    GameObject& canvas = [this]() -> GameObject& {
        GameObject& o = scene.CreateObject("Canvas");
        o.AddComponent<Canvas>();
        return o;
    }();
};

TEST_F(GlUiTest, AnImageOfAColourFillsItsRectAndNothingOutside) {
    // Canvas units 80..480 x 160..960: pixels 10..59 x 20..119.
    ImageBox(canvas, "Block", {80, 160}, {400, 800}, {1, 0.5f, 0, 1});
    const auto picture = Frame("ui_block");
    EXPECT_EQ(Mismatches(picture, {255, 128, 0, 255}, [](int x, int y) { return x >= 10 && x < 60 && y >= 20 && y < 120; }), 0);
}

TEST_F(GlUiTest, ATextPutsInkInsideItsRectAndNoneOutside) {
    struct Case {
        TextAnchor Alignment;
        int Column;  ///< 0 left, 1 centre, 2 right: where the ink should sit across the rect
    };
    // Canvas units 160..1120 x 480..1120: pixels 20..139 x 60..139.
    GameObject& label = scene.CreateObject("Label", &canvas);
    auto& rect = label.AddComponent<RectTransform>();
    rect.AnchorMin = rect.AnchorMax = rect.Pivot = {0, 0};
    rect.AnchoredPosition = {160, 480};
    rect.SizeDelta = {960, 640};
    auto& text = label.AddComponent<Engine::Text>();
    text.Value = "+20 HI";
    text.FontSize = 160;
    for (const Case c : {Case{TextAnchor::MiddleLeft, 0}, Case{TextAnchor::MiddleCenter, 1}, Case{TextAnchor::LowerRight, 2}}) {
        SCOPED_TRACE(c.Column);
        text.Alignment = c.Alignment;
        const auto picture = Frame("ui_text");
        int inkLeft = c_width, inkRight = -1, inkBottom = c_height, white = 0, outside = 0;
        for (int y = 0; y < c_height; ++y)
            for (int x = 0; x < c_width; ++x) {
                const Rgba8 p = picture.At(x, c_height - 1 - y);
                if (p == c_backdrop) continue;
                outside += !(x >= 20 && x < 140 && y >= 60 && y < 140);
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
                inkBottom = std::min(inkBottom, y);
                white += p.R > 240 && p.G > 240 && p.B > 240;
            }
        EXPECT_EQ(outside, 0) << "no ink outside the rect";
        EXPECT_GT(white, 60) << "white glyphs, their fill unmixed";
        const int middle = (inkLeft + inkRight) / 2;
        if (c.Column == 0) {
            EXPECT_LT(inkLeft, 24);
        } else if (c.Column == 1) {
            EXPECT_NEAR(middle, 80, 3);
        } else {
            EXPECT_GT(inkRight, 134);
            EXPECT_LT(inkBottom, 68) << "a lower alignment sits at the rect's bottom";
        }
    }
}

TEST_F(GlUiTest, AFilledImageAtHalfFillsHalf) {
    struct Case {
        const char* Name;
        FillMethod Method;
        int Origin;
        std::function<bool(int, int)> Covered;  ///< pixels, of the image's 10..59 x 20..119
    };
    auto inImage = [](int x, int y) { return x >= 10 && x < 60 && y >= 20 && y < 120; };
    const Case cases[] = {
        {"a bar from the left", FillMethod::Horizontal, 0, [&](int x, int y) { return inImage(x, y) && x < 35; }},
        {"a bar from the top", FillMethod::Vertical, 1, [&](int x, int y) { return inImage(x, y) && y >= 70; }},
        {"a clockwise sweep from the bottom", FillMethod::Radial360, 0, [&](int x, int y) { return inImage(x, y) && x < 35; }},
    };
    Engine::Image& bar = ImageBox(canvas, "Bar", {80, 160}, {400, 800}, {0, 1, 0, 1});
    bar.SetFillAmount(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        bar.Fill = c.Method;
        bar.FillOrigin = c.Origin;
        EXPECT_EQ(Mismatches(Frame("ui_fill"), {0, 255, 0, 255}, c.Covered), 0);
    }
}

TEST_F(GlUiTest, AHiddenCanvasGroupNeitherShowsNorTakesATouch) {
    Engine::Image& buttonImage = ImageBox(canvas, "Button", {80, 160}, {400, 400}, {0, 0, 1, 1});
    int clicks = 0;
    buttonImage.Owner().AddComponent<Button>().AddListener([&] { ++clicks; });
    GameObject& popup = scene.CreateObject("Popup", &canvas);
    auto& group = popup.AddComponent<CanvasGroup>();
    ImageBox(popup, "Panel", {0, 0}, {1280, 1920}, {1, 1, 1, 1});
    world.Get<UiSystem>();

    const Vec2 onButton = Vec2(280, 360) / c_unitsPerPixel;  // the middle of the button, in screen pixels
    const int px = int(onButton.x), py = int(onButton.y);
    auto colorAt = [&](const Platform::Image& picture) { return picture.At(px, c_height - 1 - py); };
    EXPECT_EQ(colorAt(Frame("ui_popup_shown")), (Rgba8{255, 255, 255, 255}));
    Tap(onButton);
    EXPECT_EQ(clicks, 0) << "the shown popup takes the tap";

    group.SetAlpha(0.5f);
    const Rgba8 half = colorAt(Frame("ui_popup_faded"));
    EXPECT_NEAR(half.R, 128, 2) << "half the popup's white over the button's blue";
    EXPECT_NEAR(half.B, 255, 2);

    // Hidden as the game hides a screen: alpha 0 and touches let through.
    group.SetAlpha(0);
    group.BlocksRaycasts = false;
    EXPECT_EQ(colorAt(Frame("ui_popup_hidden")), (Rgba8{0, 0, 255, 255}));
    Tap(onButton);
    EXPECT_EQ(clicks, 1) << "the tap reaches the button below";
}

}  // namespace
