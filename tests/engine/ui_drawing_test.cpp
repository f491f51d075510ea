// The UI as drawn, on the null device: where each element's triangles land,
// how fills, slices, turns and canvas groups shape them, that what is drawn on
// top is what a touch hits, and that every sprite the game names is painted.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>

#include "engine/core/Scene.h"
#include "engine/core/Serialization.h"
#include "engine/frame/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/gpu/NullDevice.h"
#include "engine/render/ui/SpriteArt.h"
#include "engine/render/ui/UiRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

using namespace Engine;

namespace {

const std::string c_shaders = std::string(VOREL_ASSET_DIR) + "/shaders";

/// Twice the signed area of a triangle.
float Cross(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Lets a test build a UI in the scene, draw it without a screen and measure the triangles. Draw
// leaves the frame's mesh in the renderer, and AreaOf, BoundsOf and TopColorAt read it back in
// canvas units. They tell elements apart by exact vertex colour, so a test gives the elements it
// measures separately their own colours.
class UiDrawingTest : public ::testing::Test {
protected:
    UiDrawingTest() {
        RegisterUiTypes();
        // One screen pixel is thus two canvas units, which matters where a touch position in
        // pixels meets a canvas position.
        input.SetScreenSize({540, 960});  // half the reference: a canvas of 1080 x 1920 units
        // The renderer is a member, so it has already been built when this body runs. The message
        // carries its own error text, as without a ready renderer the measurements mean nothing.
        EXPECT_TRUE(renderer.IsReady()) << renderer.Error();
    }

    GameObject& MakeCanvas(const char* name, int sortOrder = 0) {
        GameObject& o = scene.CreateObject(name);
        o.AddComponent<Canvas>().SortOrder = sortOrder;
        return o;
    }
    /// An image over `min` .. `min + size` of its parent's rect, in `color`.
    Image& ImageBox(GameObject& parent, const char* name, Vec2 min, Vec2 size, Rgba color = {1, 1, 1, 1}) {
        GameObject& o = scene.CreateObject(name, &parent);
        auto& rect = o.AddComponent<RectTransform>();
        // With both anchors and the pivot in the lower left corner, AnchoredPosition is the offset
        // of the box's own corner and SizeDelta its full size, so tests can state rects directly.
        rect.AnchorMin = rect.AnchorMax = rect.Pivot = {0, 0};
        rect.AnchoredPosition = min;
        rect.SizeDelta = size;
        auto& image = o.AddComponent<Image>();
        image.Color = color;
        return image;
    }
    UiFrameStats Draw() {
        // Keeps only the coming frame in the recorded draws. The counters of passes and uploads
        // are not reset by this and go on adding up over frames.
        device.ClearRecord();
        return renderer.Draw(world, {540, 960, {}});
    }
    /// A clip space point of the last frame back in canvas units (the canvas is 1080 x 1920).
    static Vec2 ToCanvas(Vec2 clip) { return (clip + 1.0f) * 0.5f * Vec2(1080, 1920); }
    /// The area in canvas units the last frame's triangles of one colour cover.
    float AreaOf(Rgba color) const {
        // Vertices come as plain triples, one triangle each. The areas are summed, so overlapping
        // triangles count twice and a gap is missing: a right total together with right bounds
        // means the shape is covered once.
        const auto& v = renderer.LastMesh().Vertices();
        float area = 0;
        for (size_t i = 0; i + 2 < v.size(); i += 3)
            if (v[i].Color == color)
                area += std::abs(Cross(ToCanvas(v[i].Position), ToCanvas(v[i + 1].Position), ToCanvas(v[i + 2].Position))) / 2;
        return area;
    }
    /// The corners' bounds in canvas units of the last frame's vertices of one colour.
    Rect BoundsOf(Rgba color) const {
        // Starts inside out, so the first matching vertex sets both corners. With no match it
        // stays that way and fails a comparison with a real rect.
        Rect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (const UiVertex& v : renderer.LastMesh().Vertices())
            if (v.Color == color) {
                r.Min = glm::min(r.Min, ToCanvas(v.Position));
                r.Max = glm::max(r.Max, ToCanvas(v.Position));
            }
        return r;
    }
    /// The colour of the last triangle drawn over a canvas point, or none.
    std::optional<Rgba> TopColorAt(Vec2 point) const {
        // Later triangles cover earlier ones, so the search goes through the whole mesh and keeps
        // the last hit.
        const auto& v = renderer.LastMesh().Vertices();
        std::optional<Rgba> top;
        for (size_t i = 0; i + 2 < v.size(); i += 3) {
            const Vec2 a = ToCanvas(v[i].Position), b = ToCanvas(v[i + 1].Position), c = ToCanvas(v[i + 2].Position);
            // The point is inside when it lies on the same side of all three edges, whichever way
            // the triangle winds. For (0,0), (4,0), (0,4) the point (1,1) gives 4, 8 and 4, so it
            // is inside; (5,1) gives 4 and -8 for the first two, so it is outside. A zero, on an
            // edge, counts as inside.
            const float d1 = Cross(a, b, point), d2 = Cross(b, c, point), d3 = Cross(c, a, point);
            const bool anyNeg = d1 < 0 || d2 < 0 || d3 < 0, anyPos = d1 > 0 || d2 > 0 || d3 > 0;
            if (!(anyNeg && anyPos)) top = v[i].Color;
        }
        return top;
    }

    // The order matters: scene and input refer into world, and renderer is built on device, so it
    // must be made after the device and destroyed before it.
    World world;
    Scene& scene = world.GetScene();
    InputSystem& input = world.Get<InputSystem>();
    Gpu::NullDevice device;
    UiRenderer renderer{device, c_shaders};
};

// The default tolerance is a twentieth of a canvas unit, enough for positions that went to clip
// space and back in float.
void ExpectRectNear(const Rect& actual, const Rect& expected, float tolerance = 0.05f) {
    EXPECT_NEAR(actual.Min.x, expected.Min.x, tolerance);
    EXPECT_NEAR(actual.Min.y, expected.Min.y, tolerance);
    EXPECT_NEAR(actual.Max.x, expected.Max.x, tolerance);
    EXPECT_NEAR(actual.Max.y, expected.Max.y, tolerance);
}

TEST_F(UiDrawingTest, TheWholeUiIsOneDrawOfOneStreamOverTheWorld) {
    GameObject& hud = MakeCanvas("Hud");
    GameObject& popup = MakeCanvas("Popup", 3);
    // Mixes two sprites in one canvas and a third in another, so the single draw expected below
    // shows that neither a change of sprite nor of canvas splits the batch.
    for (int i = 0; i < 40; ++i) ImageBox(hud, "Icon", {float(i) * 20, 100}, {18, 18}).Sprite = i % 2 ? "coin" : "circle";
    ImageBox(popup, "Panel", {100, 600}, {800, 700}).Sprite = "panel";

    const UiFrameStats stats = Draw();
    EXPECT_EQ(stats.DrawCalls, 1);
    EXPECT_EQ(stats.Refusals, 0) << device.LastError();
    EXPECT_EQ(stats.Graphics, 41);
    ASSERT_EQ(device.Draws().size(), 1u);
    // The one draw spans all vertices of the frame, so no part of the mesh was left out.
    EXPECT_EQ(device.Draws()[0].Count, stats.Vertices);
    EXPECT_EQ(stats.Vertices, 40 * 6 + 9 * 6) << "40 quads, and a sliced panel of nine";
    EXPECT_EQ(device.Counters().Passes, 1);
    // A second, unchanged frame: the passes go up by one while the uploads stay at one.
    Draw();
    EXPECT_EQ(device.Counters().TextureUploads, 1) << "the atlas is sent once, when the renderer is made";
    EXPECT_EQ(device.Counters().Passes, 2);

    // Nothing to draw: no pass at all, so the world's frame is left alone.
    scene.DestroyImmediate(hud);
    // Both canvases must go before the scene has nothing left to draw. The pass count staying at 2
    // below shows that the empty frame didn't open one.
    scene.DestroyImmediate(popup);
    const UiFrameStats empty = Draw();
    EXPECT_EQ(empty.DrawCalls, 0);
    EXPECT_EQ(device.Counters().Passes, 2);
}

TEST_F(UiDrawingTest, ImagesLandOnTheirLayoutRects) {
    GameObject& canvas = MakeCanvas("Hud");
    const Rgba red{1, 0, 0, 1};
    GameObject& top = scene.CreateObject("Top", &canvas);
    auto& topRect = top.AddComponent<RectTransform>();
    // Stretched over the upper half of the canvas, 1080 x 960, and made 40 smaller each way, which
    // takes 20 off every side. Its corner is then (20, 980), and the badge at (30, 50) inside it
    // starts at (50, 1030).
    topRect.AnchorMin = {0, 0.5f};
    topRect.AnchorMax = {1, 1};
    topRect.SizeDelta = {-40, -40};
    auto& badge = ImageBox(top, "Badge", {30, 50}, {100, 60}, red);
    Draw();
    // Compared twice: the layout with numbers worked out by hand, then the drawn triangles with
    // the layout. This tells a layout error from a drawing error.
    const Rect expected = badge.Owner().GetComponent<RectTransform>()->WorldRect();
    ExpectRectNear(expected, {{50, 1030}, {150, 1090}});
    ExpectRectNear(BoundsOf(red), expected);
    EXPECT_NEAR(AreaOf(red), 100 * 60, 0.5f);
}

TEST_F(UiDrawingTest, FillsShowTheirShareFromTheirOrigin) {
    struct Case {
        const char* Name;
        FillMethod Method;
        // Read according to Method: 0 and 1 are left and right for a horizontal fill, bottom and
        // top for a vertical one; for a radial fill the cases use 0 for the bottom, 2 for the top
        // and 3 for the left.
        int Origin;
        bool Clockwise;
        float Amount;
        Rect Covered;  ///< the bounds of what shows, in canvas units
    };
    // The image spans 100..500 x 200..400; its middle is (300, 300). A radial fill goes by
    // the angle, so its area is its share only at whole eighths of a turn.
    const Case cases[] = {
        {"half a bar from the left", FillMethod::Horizontal, 0, true, 0.5f, {{100, 200}, {300, 400}}},
        {"a quarter from the right", FillMethod::Horizontal, 1, true, 0.25f, {{400, 200}, {500, 400}}},
        {"a third from the bottom", FillMethod::Vertical, 0, true, 1 / 3.0f, {{100, 200}, {500, 266.667f}}},
        {"half from the top", FillMethod::Vertical, 1, true, 0.5f, {{100, 300}, {500, 400}}},
        {"clockwise from the bottom, half way", FillMethod::Radial360, 0, true, 0.5f, {{100, 200}, {300, 400}}},
        {"anticlockwise from the bottom, a quarter", FillMethod::Radial360, 0, false, 0.25f, {{300, 200}, {500, 300}}},
        {"clockwise from the top, an eighth", FillMethod::Radial360, 2, true, 0.125f, {{300, 300}, {500, 400}}},
        {"from the left, seven eighths", FillMethod::Radial360, 3, true, 0.875f, {{100, 200}, {500, 400}}},
        {"whole", FillMethod::Radial360, 0, true, 1, {{100, 200}, {500, 400}}},
    };
    GameObject& canvas = MakeCanvas("Hud");
    const Rgba green{0, 1, 0, 1};
    // One image serves all cases, so each case sets the method, origin, direction and amount
    // afresh rather than relying on the one before.
    Image& bar = ImageBox(canvas, "Bar", {100, 200}, {400, 200}, green);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        bar.Fill = c.Method;
        bar.FillOrigin = c.Origin;
        bar.FillClockwise = c.Clockwise;
        bar.SetFillAmount(c.Amount);
        Draw();
        // The full image covers 80000. An eighth clockwise from the top reaches the corner (500,
        // 400) and leaves the triangle (300,300), (300,400), (500,400) with area 200 * 100 / 2 =
        // 10000, which is that eighth.
        EXPECT_NEAR(AreaOf(green), 400 * 200 * c.Amount, 1.0f);
        ExpectRectNear(BoundsOf(green), c.Covered, 0.1f);
    }
    bar.SetFillAmount(0);
    EXPECT_EQ(Draw().Vertices, 0) << "an empty bar draws nothing";
}

TEST_F(UiDrawingTest, SlicedSpritesKeepTheirBordersAndShrinkThemToFit) {
    GameObject& canvas = MakeCanvas("Hud");
    const SpriteFrame* button = renderer.Atlas().Find("button");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->Sliced());
    // Taken from the atlas rather than written as a number, so the test still holds if the sprite
    // is painted with another border.
    const float border = button->Border.x;
    const Rgba wide{1, 0, 0, 1}, thin{0, 0, 1, 1};
    ImageBox(canvas, "Wide", {100, 100}, {600, 200}, wide).Sprite = "button";
    // As high as one border, though the top and bottom borders together need two. They are halved,
    // and the left and right ones with them, so the corners keep their shape.
    ImageBox(canvas, "Thin", {100, 500}, {600, border}, thin).Sprite = "button";
    Draw();
    // Columns of the wide one: the two borders at their own width, the middle stretched.
    std::set<float> xs, thinXs;
    // A set with positions rounded to hundredths folds the many vertices of a column edge into one
    // entry. Three columns have four edges, so exactly four values are left for each image.
    for (const UiVertex& v : renderer.LastMesh().Vertices())
        (v.Color == wide ? xs : thinXs).insert(std::round(ToCanvas(v.Position).x * 100) / 100);
    EXPECT_EQ(xs, (std::set<float>{100, 100 + border, 700 - border, 700}));
    // Half as high as its two borders: they shrink to half, the ends stay round.
    EXPECT_EQ(thinXs, (std::set<float>{100, 100 + border / 2, 700 - border / 2, 700}));
    // Equal to the whole rect, so the nine pieces leave no gap and don't overlap.
    EXPECT_NEAR(AreaOf(wide), 600 * 200, 1);
}

TEST_F(UiDrawingTest, ScaleAndTurnApplyAboutThePivotAndCarryToChildren) {
    GameObject& canvas = MakeCanvas("Hud");
    const Rgba red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    Image& arrow = ImageBox(canvas, "Arrow", {500, 900}, {40, 120}, red);
    auto& rect = *arrow.Owner().GetComponent<RectTransform>();
    // Moving the pivot to the middle of the lower edge shifts what AnchoredPosition refers to, so
    // x goes from 500 to 520 in the next line to keep the arrow where it was.
    rect.Pivot = {0.5f, 0};  // turns about its foot, as a pointer on a dial
    rect.AnchoredPosition = {520, 900};
    Image& tip = ImageBox(arrow.Owner(), "Tip", {0, 100}, {40, 20}, blue);  // the top of the arrow
    arrow.GetTransform().SetLocalEulerAngles({0, 0, 90});                   // a quarter turn anticlockwise
    Draw();
    // About the foot at (520, 900), the arrow's 120 units of height turn to point left, giving x
    // from 400 to 520, and its width of 40 lies half above and half below y = 900.
    ExpectRectNear(BoundsOf(red), {{400, 880}, {520, 920}});
    ExpectRectNear(BoundsOf(blue), {{400, 880}, {420, 920}});  // the child turns with its parent

    arrow.GetTransform().SetLocalEulerAngles({0, 0, 0});
    // Doubles the width about the pivot, 40 units to either side of x = 520, and halves the height
    // to 60. The foot stays at y = 900 because the pivot lies on it.
    arrow.GetTransform().SetLocalScale({2, 0.5f, 1});
    Draw();
    ExpectRectNear(BoundsOf(red), {{480, 900}, {560, 960}});
    tip.GetTransform().SetLocalScale({0, 0, 1});
    Draw();
    EXPECT_EQ(AreaOf(blue), 0) << "an element scaled to nothing draws nothing";
}

TEST_F(UiDrawingTest, CanvasGroupsMultiplyAlphaAndHideTheirSubtreeAtZero) {
    GameObject& canvas = MakeCanvas("Hud");
    GameObject& screen = scene.CreateObject("Screen", &canvas);
    auto& outer = screen.AddComponent<CanvasGroup>();
    outer.SetAlpha(0.5f);
    GameObject& panel = scene.CreateObject("Panel", &screen);
    auto& inner = panel.AddComponent<CanvasGroup>();
    inner.SetAlpha(0.5f);
    // Sits below both groups with an alpha of its own, so three factors multiply: 0.5 * 0.5 * 0.8
    // = 0.2.
    ImageBox(panel, "Dot", {0, 0}, {10, 10}, {1, 1, 1, 0.8f});
    Draw();
    ASSERT_FALSE(renderer.LastMesh().Vertices().empty());
    EXPECT_NEAR(renderer.LastMesh().Vertices()[0].Color.a, 0.2f, 1e-6f);

    // Only the inner factor drops out: the outer group still counts, which gives 0.5 * 0.8 = 0.4.
    inner.SetEnabled(false);  // a disabled group has no effect
    Draw();
    EXPECT_NEAR(renderer.LastMesh().Vertices()[0].Color.a, 0.4f, 1e-6f);
    outer.SetAlpha(0);
    // An alpha of zero removes the vertices altogether instead of sending invisible triangles.
    EXPECT_EQ(Draw().Vertices, 0);
}

TEST_F(UiDrawingTest, WhatIsDrawnOnTopIsWhatATouchHits) {
    // Overlapping images in two canvases, the later canvas made first; each a colour of its own.
    GameObject& overlay = MakeCanvas("Overlay", 5);
    GameObject& hud = MakeCanvas("Hud", 0);
    std::vector<Image*> images;
    // Gives each image its own shade in steps of an eighth. Eighths are exact in float, so the
    // drawn colour can be compared with the graphic's colour by plain equality.
    auto add = [&](GameObject& parent, const char* name, Vec2 min, Vec2 size) -> GameObject& {
        const float shade = float(images.size() + 1) / 8;
        images.push_back(&ImageBox(parent, name, min, size, {shade, 1 - shade, 0.5f, 1}));
        return images.back()->Owner();
    };
    add(overlay, "Popup", {0, 1700}, {300, 220});
    GameObject& back = add(hud, "Back", {0, 0}, {600, 1920});
    add(back, "BackChild", {400, 400}, {300, 100});
    add(hud, "Front", {500, 0}, {580, 1000});
    GameObject& turned = add(hud, "Turned", {100, 1200}, {400, 200});
    // The centre pivot and the position (300, 1300) describe the same rect as before, so the turn
    // below goes about its middle.
    turned.GetComponent<RectTransform>()->Pivot = {0.5f, 0.5f};
    turned.GetComponent<RectTransform>()->AnchoredPosition = {300, 1300};
    turned.GetTransform().SetLocalEulerAngles({0, 0, 30});
    Draw();
    UiSystem& ui = world.Get<UiSystem>();
    // Samples a grid of points over the whole canvas, among them places where images overlap and
    // places with none.
    for (float x = 10; x < 1080; x += 45)
        for (float y = 10; y < 1920; y += 45) {
            // The image is 400 x 200, so its corners lie about 224 from the centre whatever the
            // angle; 230 leaves out all points where the turned picture and its upright rect could
            // disagree.
            if (glm::distance(Vec2(x, y), Vec2(300, 1300)) < 230) continue;  // hits follow layout rects, not turns
            // Touches are in screen pixels, half the canvas units, while TopColorAt takes canvas
            // units.
            const Graphic* hit = ui.HitTest(Vec2(x, y) * 0.5f);
            const std::optional<Rgba> drawn = TopColorAt({x, y});
            SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
            // Both must agree on empty places as well: something drawn but not hit, or hit but not
            // drawn, ends the test here.
            ASSERT_EQ(drawn.has_value(), hit != nullptr);
            if (hit) {
                EXPECT_EQ(*drawn, hit->Color) << hit->Owner().Name;
            }
        }
}

TEST_F(UiDrawingTest, TextsJoinTheSameDrawOutlinedWhenLightAndWrappedToTheirRect) {
    TextRenderer texts(device, c_shaders, SceneRenderer::FontBesideShaders(c_shaders));
    ASSERT_TRUE(texts.IsReady()) << texts.Error();
    // Has to come before the first Draw, so that the labels' glyphs can join the mesh.
    renderer.UseFont(texts);
    GameObject& canvas = MakeCanvas("Hud");
    ImageBox(canvas, "Back", {0, 0}, {1080, 400}, {0, 0, 1, 1});
    auto label = [&](const char* name, Vec2 min, Vec2 size, Rgba color, const char* value) -> Engine::Text& {
        GameObject& o = scene.CreateObject(name, &canvas);
        auto& rect = o.AddComponent<RectTransform>();
        rect.AnchorMin = rect.AnchorMax = rect.Pivot = {0, 0};
        rect.AnchoredPosition = min;
        rect.SizeDelta = size;
        auto& text = o.AddComponent<Engine::Text>();
        text.Value = value;
        text.FontSize = 60;
        text.Color = color;
        return text;
    };
    const Rgba white{1, 1, 1, 1}, ink{0.1f, 0.1f, 0.2f, 1};
    Engine::Text& light = label("Light", {100, 100}, {900, 200}, white, "Level 12");
    label("Dark", {100, 600}, {900, 200}, ink, "Level 12");
    ImageBox(canvas, "Over", {0, 1800}, {100, 100}, {0, 1, 0, 1});  // an image after the texts
    const UiFrameStats stats = Draw();
    EXPECT_EQ(stats.DrawCalls, 1) << "images and texts in one stream, one draw";
    EXPECT_EQ(stats.Graphics, 4);
    size_t lightQuads = 0, shadowQuads = 0, darkQuads = 0;
    // Steps a quad at a time, which works because the two images are plain rects of six vertices
    // like the glyphs. Going by the counts below, Style.x is 1 on glyph quads and Style.w is 1 on
    // those of the shadow, so shadows are sorted out before the colour is looked at.
    for (size_t i = 0; i < renderer.LastMesh().VertexCount(); i += 6) {
        const UiVertex& v = renderer.LastMesh().Vertices()[i];
        if (v.Style.x != 1) continue;
        if (v.Style.w == 1) ++shadowQuads;
        else (v.Color == white ? lightQuads : darkQuads) += 1;
    }
    EXPECT_EQ(lightQuads, 7u) << "a quad a glyph with ink; the space has none";
    EXPECT_EQ(darkQuads, 7u);
    EXPECT_EQ(shadowQuads, 7u) << "only the light text has a shadow";
    // The image made after the texts ends the stream. Were texts gathered and added after all
    // images, the last vertex would belong to a glyph.
    EXPECT_EQ(renderer.LastMesh().Vertices().back().Color, (Rgba{0, 1, 0, 1})) << "drawn in scene order";

    // Narrowed, the light text wraps onto two lines, its ink still inside its rect.
    light.Owner().GetComponent<RectTransform>()->SizeDelta = {220, 200};
    Draw();
    const Rect ink2 = BoundsOf(white);
    // The rect starts at 100 and is now 220 wide, so ink between 100 and 320 has stayed inside it.
    EXPECT_GE(ink2.Min.x, 100);
    EXPECT_LE(ink2.Max.x, 320);
    // The limit of 90 lies between the height of one line of 60 units and that of two, so it tells
    // whether the text wrapped.
    EXPECT_GT(ink2.Size().y, 90) << "two lines of 60 units";
    light.Wrap = false;
    Draw();
    EXPECT_LT(BoundsOf(white).Size().y, 70) << "one line, wider than its rect";
}

TEST_F(UiDrawingTest, AnUnknownSpriteIsAPlainRect) {
    GameObject& canvas = MakeCanvas("Hud");
    ImageBox(canvas, "Plain", {0, 0}, {10, 10}).Sprite = "no such sprite";
    Draw();
    ASSERT_EQ(renderer.LastMesh().VertexCount(), 6u);
    // The vertices share a single point of the atlas, its white spot, so the rect shows the
    // image's plain colour and no stray part of another sprite.
    for (const UiVertex& v : renderer.LastMesh().Vertices()) EXPECT_EQ(v.Uv, renderer.Atlas().White().UvMin);
}

// ---- the sprites ---------------------------------------------------------------------

/// Every sprite name the game's assets give an image: the "Sprite" of each Image, the
/// icon fields of the data and views, and the levels' order pictures; references
/// ("@...") and empty names left out.
void CollectSpriteNames(const Json& node, std::set<std::string>& names) {
    // Compiled once, since the function calls itself for each nested value. The match is on the
    // whole key: "Icon" and "_lockIcon" count, "IconSize" doesn't.
    static const std::regex iconField("Icon|DarkIcon|_sprite|_[A-Za-z]*Icon");
    // Filters a value before it goes into the set, where names used in several places end up once.
    auto keep = [&](const Json& value) {
        if (value.is_string() && !value.get<std::string>().empty() && value.get<std::string>()[0] != '@')
            names.insert(value.get<std::string>());
    };
    if (node.is_object()) {
        // The key "Sprite" doesn't match the pattern above, so it is taken only here, from the
        // fields of an object whose type is Image; the same key elsewhere is passed over.
        if (node.value("type", "") == "Image" && node.contains("fields") && node["fields"].contains("Sprite"))
            keep(node["fields"]["Sprite"]);
        for (const auto& [key, value] : node.items()) {
            if (std::regex_match(key, iconField)) keep(value);
            // Goes down into the value whether or not its key matched, as objects nest to any
            // depth. Strings and numbers end the descent, being neither object nor array.
            CollectSpriteNames(value, names);
        }
    } else if (node.is_array()) {
        for (const Json& item : node) CollectSpriteNames(item, names);
    }
}

std::set<std::string> SpriteNamesInAssets() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VOREL_ASSET_DIR)) {
        // Other assets share the directory tree, shaders among them, so only files ending in .json
        // are parsed.
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        CollectSpriteNames(Json::parse(in), names);
    }
    return names;
}

TEST(SpriteArtTest, EverySpriteTheGameNamesIsPainted) {
    const SpriteAtlas& atlas = SpriteArt::Atlas();
    const std::set<std::string> names = SpriteNamesInAssets();
    // Without this an empty scan, from a wrong directory or a renamed field, would skip the loop
    // below and pass.
    ASSERT_GT(names.size(), 30u) << "the scan found the game's sprite names";
    for (const std::string& name : names) {
        const SpriteFrame* frame = atlas.Find(name);
        ASSERT_NE(frame, nullptr) << name;
        // Painted: some pixel of its cell is not transparent.
        const int x0 = int(frame->UvMin.x * atlas.Side()), y0 = int(frame->UvMin.y * atlas.Side());
        // Counts pixels whose alpha is above 128. Four bytes make a pixel with alpha last, so in
        // an atlas 8 pixels wide x = 2, y = 1 is byte (8 + 2) * 4 + 3 = 43.
        int ink = 0;
        for (int y = y0; y < y0 + atlas.CellSize(); ++y)
            for (int x = x0; x < x0 + atlas.CellSize(); ++x) ink += atlas.Pixels()[(size_t(y) * atlas.Side() + x) * 4 + 3] > 128;
        // More than a twentieth of the cell must be inked, so a few stray pixels don't pass for a
        // picture: a cell 100 pixels wide would need over 500.
        EXPECT_GT(ink, atlas.CellSize() * atlas.CellSize() / 20) << name;
    }
    // Asked for by name, so these are checked whether or not the scan met them in the assets.
    for (const char* name : {"panel", "circle", "star", "hand", "coin", "diamond_badge"})
        EXPECT_NE(atlas.Find(name), nullptr) << name;
}

}  // namespace
