// The UI drawn with GL offscreen: images cover exactly their rects, fills show
// their share, texts keep their ink in their rects, and a hidden canvas group
// neither shows nor takes a tap, its own button's included.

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

// Fixture for drawing a canvas offscreen and tapping it. A test builds elements under `canvas`,
// takes a picture with Frame and checks its pixels, or sends touches with Tap. Layout is given in
// canvas units, while pictures and taps are in pixels, so tests keep their rects on multiples of 8
// units: edges then fall between pixels and none is half covered.
class GlUiTest : public ::testing::Test {
protected:
    // The screen is the frame; by the limiting axis (240 / 1920) a pixel is 8 canvas units.
    static constexpr int c_width = 160;
    static constexpr int c_height = 240;
    static constexpr float c_unitsPerPixel = 8;
    static constexpr Rgba8 c_backdrop{20, 30, 40, 255};

    // The default member initialisers have run by now, so the renderers, the world and the canvas
    // already exist when this body wires them together.
    GlUiTest() {
        RegisterUiTypes();
        // Touches are given in the same 160 x 240 pixels the UI is drawn at, so a point read from
        // a picture can also be tapped.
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
        // With both anchors and the pivot at the lower left corner, the position is the rect's own
        // minimum and SizeDelta its whole size.
        rect.AnchorMin = rect.AnchorMax = rect.Pivot = {0, 0};
        rect.AnchoredPosition = min;
        rect.SizeDelta = size;
        auto& image = o.AddComponent<Engine::Image>();
        image.Color = color;
        return image;
    }
    /// The world's frame stands in as a plain backdrop; the UI is drawn over it and read back.
    Platform::Image Frame(const std::string& pictureName) {
        // Bytes become 0..1 floats here and must come back as the same bytes, because some tests
        // compare pixels with c_backdrop exactly.
        const Rgba clear{c_backdrop.R / 255.0f, c_backdrop.G / 255.0f, c_backdrop.B / 255.0f, 1};
        // A pass with no draws in it: its work is the clear, which also wipes what the previous
        // Frame left.
        device.BeginPass({{}, c_width, c_height, {true, clear, true, 1}});
        device.EndPass();
        // The world is not stepped here, so a component changed since the last picture has to show
        // through the draw alone.
        const UiFrameStats stats = ui.Draw(world, {c_width, c_height, {}});
        EXPECT_EQ(stats.Refusals, 0) << device.LastError();
        Platform::Image picture = context->ReadPixels();
        // A reused name overwrites its picture: after a test that loops over cases with one name,
        // the last case's file remains.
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
                // Picture rows count from the top and y from the bottom, so y = 0 reads row 239.
                const Rgba8 seen = picture.At(x, c_height - 1 - y);
                // Two steps a channel allow for rounding, such as 0.5 becoming 127 or 128. Alpha
                // is not compared.
                if (std::abs(seen.R - expected.R) > 2 || std::abs(seen.G - expected.G) > 2 || std::abs(seen.B - expected.B) > 2)
                    ++wrong;
            }
        return wrong;
    }
    // Press and release get a step each, so the world sees the finger down in one frame and lifted
    // in the next. `screen` is in pixels from the bottom left.
    void Tap(Vec2 screen) {
        fingers->Press(0, screen);
        world.Step(1.0f / 60);
        fingers->Release(0);
        world.Step(1.0f / 60);
    }

    // Members are initialised in the order they are declared, and each needs those above it: the
    // device takes the context's framebuffer, both renderers take the device, and the scene, input
    // and canvas come out of the world. Keep this order when adding or moving one.
    std::unique_ptr<Platform::OffscreenContext> context = Platform::OffscreenContext::Create({c_width, c_height});
    Gpu::GlDevice device{context->Framebuffer()};
    UiRenderer ui{device, c_shaders};
    TextRenderer texts{device, c_shaders, SceneRenderer::FontBesideShaders(c_shaders)};
    World world;
    Scene& scene = world.GetScene();
    InputSystem& input = world.Get<InputSystem>();
    std::shared_ptr<ScriptedFingerSource> fingers = std::make_shared<ScriptedFingerSource>();
    // A reference must be bound at once, so a lambda called on the spot creates the object and
    // gives it its Canvas first.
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
        const char* Name;
        const char* Value;
        float FontSize;
        Rgba Color;
        TextAnchor Alignment;
        int Column;  ///< 0 left, 1 centre, 2 right: where the ink should sit across the rect
        int Lines;   ///< bands of ink, one a line
    };
    const Rgba white{1, 1, 1, 1}, ink{0.1f, 0.08f, 0.2f, 1};
    const Case cases[] = {
        {"left", "+20 HI", 160, white, TextAnchor::MiddleLeft, 0, 1},
        {"centred", "+20 HI", 160, white, TextAnchor::MiddleCenter, 1, 1},
        {"lower right", "+20 HI", 160, white, TextAnchor::LowerRight, 2, 1},
        {"dark, drawn plain", "+20 HI", 160, ink, TextAnchor::MiddleCenter, 1, 1},
        {"wrapped", "WATCH TO THE END", 120, white, TextAnchor::UpperCenter, 1, 2},
    };
    // Canvas units 160..1120 x 480..1120: pixels 20..139 x 60..139.
    GameObject& label = scene.CreateObject("Label", &canvas);
    auto& rect = label.AddComponent<RectTransform>();
    rect.AnchorMin = rect.AnchorMax = rect.Pivot = {0, 0};
    rect.AnchoredPosition = {160, 480};
    rect.SizeDelta = {960, 640};
    auto& text = label.AddComponent<Engine::Text>();
    // One Text component serves all the cases, so each also checks that changed values, size,
    // colour and alignment reach the next picture.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        text.Value = c.Value;
        text.FontSize = c.FontSize;
        text.Color = c.Color;
        text.Alignment = c.Alignment;
        const auto picture = Frame("ui_text");
        // Within 15 steps of the text's colour on each channel, which leaves out most blended edge
        // pixels, outlines and shadows.
        auto near = [&c](Rgba8 p) {
            auto close = [](uint8_t seen, float wanted) { return std::abs(seen - wanted * 255) <= 15; };
            return close(p.R, c.Color.r) && close(p.G, c.Color.g) && close(p.B, c.Color.b);
        };
        // Starting values lie beyond the opposite edges, so the first ink pixel found replaces
        // them.
        int inkLeft = c_width, inkRight = -1, inkBottom = c_height, solid = 0, outside = 0, lines = 0;
        bool lastRowFilled = false;
        for (int y = c_height - 1; y >= 0; --y) {
            bool rowFilled = false;  // by the glyphs' own colour: outlines and shadows join the lines
            for (int x = 0; x < c_width; ++x) {
                const Rgba8 p = picture.At(x, c_height - 1 - y);
                // This must come before near(): the dark ink is about (25, 20, 51), close enough
                // to the backdrop's (20, 30, 40) for near() to accept bare background as glyph.
                if (p == c_backdrop) continue;
                rowFilled = rowFilled || near(p);
                outside += !(x >= 20 && x < 140 && y >= 60 && y < 140);
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
                inkBottom = std::min(inkBottom, y);
                solid += near(p);
            }
            // A line is counted where a filled row follows an unfilled one, going down: rows
            // empty, filled, filled, empty, filled make two.
            lines += rowFilled && !lastRowFilled;
            lastRowFilled = rowFilled;
        }
        EXPECT_EQ(outside, 0) << "no ink outside the rect";
        EXPECT_GT(solid, 60) << "glyphs in the text's colour, their fill unmixed";
        EXPECT_EQ(lines, c.Lines);
        // The rect spans pixels 20..139, so centred ink has its middle near 80; left and right
        // alignment must come within a few pixels of 20 and 139. Outlines and shadows count
        // towards these extents.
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
    // Half of the 50 columns is 10..34 and the upper half of the 100 rows is 70..119. A clockwise
    // sweep from the bottom climbs the left side first, so half a turn covers the same pixels as
    // the bar from the left.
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
    // A blue button on the canvas; over it a popup, a white panel with a green button of its own.
    Engine::Image& belowImage = ImageBox(canvas, "Button", {80, 160}, {400, 400}, {0, 0, 1, 1});
    // These counts are never reset, so every later expectation is a running total.
    int below = 0, inside = 0;
    belowImage.Owner().AddComponent<Button>().AddListener([&] { ++below; });
    GameObject& popup = scene.CreateObject("Popup", &canvas);
    auto& group = popup.AddComponent<CanvasGroup>();
    // The panel covers pixels 0..159 x 0..159, hiding the button below at 10..59 x 20..69. The
    // popup's own button sits above it at 80..129 x 180..219, over bare backdrop, which is what
    // must reappear there once the group is hidden.
    ImageBox(popup, "Panel", {0, 0}, {1280, 1280}, {1, 1, 1, 1});
    ImageBox(popup, "Popup Button", {640, 1440}, {400, 320}, {0, 1, 0, 1}).Owner().AddComponent<Button>().AddListener([&] {
        ++inside;
    });
    world.Get<UiSystem>();

    // The middles of the two buttons, in screen pixels.
    const Vec2 onBelow = Vec2(280, 360) / c_unitsPerPixel, onInside = Vec2(840, 1600) / c_unitsPerPixel;
    auto colorAt = [&](const Platform::Image& picture, Vec2 at) { return picture.At(int(at.x), c_height - 1 - int(at.y)); };
    // As the game shows and hides a screen: alpha 1 taking touches, alpha 0 letting them through.
    auto show = [&](bool shown) {
        group.SetAlpha(shown ? 1.0f : 0.0f);
        group.BlocksRaycasts = shown;
    };

    // `show` has not been called yet, so this first round relies on a new group being opaque and
    // blocking touches by default.
    Platform::Image picture = Frame("ui_popup_shown");
    EXPECT_EQ(colorAt(picture, onBelow), (Rgba8{255, 255, 255, 255})) << "the panel over the button below";
    EXPECT_EQ(colorAt(picture, onInside), (Rgba8{0, 255, 0, 255})) << "the popup's button drawn";
    Tap(onBelow);
    Tap(onInside);
    EXPECT_EQ(below, 0) << "the shown popup takes the tap";
    EXPECT_EQ(inside, 1) << "the shown popup's button is pressed";

    // Only the alpha changes here. White at half over blue gives red 0.5 * 255, about 128, while
    // blue stays 255 because both layers have it full.
    group.SetAlpha(0.5f);
    const Rgba8 half = colorAt(Frame("ui_popup_faded"), onBelow);
    EXPECT_NEAR(half.R, 128, 2) << "half the popup's white over the button's blue";
    EXPECT_NEAR(half.B, 255, 2);

    show(false);
    picture = Frame("ui_popup_hidden");
    EXPECT_EQ(colorAt(picture, onBelow), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(colorAt(picture, onInside), c_backdrop) << "nothing of the popup drawn";
    // The same two points as before, now with the opposite outcome: the popup's button stays at 1
    // and the button below gets its first press.
    Tap(onInside);
    Tap(onBelow);
    EXPECT_EQ(inside, 1) << "the hidden popup's button is not pressed";
    EXPECT_EQ(below, 1) << "the tap reaches the button below";

    show(true);
    EXPECT_EQ(colorAt(Frame("ui_popup_shown_again"), onInside), (Rgba8{0, 255, 0, 255}));
    Tap(onInside);
    Tap(onBelow);
    EXPECT_EQ(inside, 2) << "shown again, its button takes taps again";
    EXPECT_EQ(below, 1);
}

}  // namespace
