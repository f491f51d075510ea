// The 3D texts drawn on the GL device: the glyphs' ink inside the text's box and
// nowhere else, a dark outline between white glyphs and the world, hidden behind
// what stands in front, and readable from either side of its object.

#include "tests/render/RenderFixture.h"

#include "engine/render/TextRenderer.h"
#include "engine/render/text/TextLayout.h"
#include "engine/ui/Text3D.h"
#include "engine/ui/UiTypes.h"

namespace RenderTest {
namespace {

int Luma(Rgba8 p) { return (p.R * 3 + p.G * 6 + p.B) / 10; }
bool IsWhite(Rgba8 p) { return p.R > 230 && p.G > 230 && p.B > 230; }
bool IsDark(Rgba8 p) { return Luma(p) < 70; }

/// A pixel rectangle, inclusive.
struct PixelBox {
    int X0, Y0, X1, Y1;
    bool Contains(int x, int y) const { return x >= X0 && x <= X1 && y >= Y0 && y <= Y1; }
    int Area() const { return (X1 - X0 + 1) * (Y1 - Y0 + 1); }
};

class GlText : public GlSceneTest {
protected:
    static constexpr Vec3 c_textAt{0, 0, 6};
    static constexpr float c_size = 1.2f;

    GlText() {
        RegisterUiTypes();
        // Even light, so the wall behind the text is one known blue.
        SceneLighting& l = Renderer().Lighting();
        l.SunDirection = {0, 0, 1};
        l.SunColor = {0.75f, 0.75f, 0.75f, 1};
        l.SkyAmbient = l.GroundAmbient = {0.25f, 0.25f, 0.25f, 1};
        l.FogEnd = 0;
        Place(std::shared_ptr<Mesh>(Shapes::Box({30, 30, 1})), {0, 0, 12}, {0.2f, 0.45f, 0.85f, 1});
    }

    Text3D& Label(const std::string& value, Vec3 at = c_textAt) {
        GameObject& o = scene.CreateObject("Label");
        o.GetTransform().SetPosition(at);
        Text3D& text = o.AddComponent<Text3D>();
        text.Value = value;
        text.FontSize = c_size;
        return text;
    }

    /// Where the text's box shows, grown by `margin` lines on every side.
    PixelBox BoxOf(const std::string& value, float margin) {
        const Vec2 half = MeasureText(*Atlas(), value, {c_size}) * 0.5f + Vec2(margin * c_size);
        auto [x0, y0] = PixelOf(c_textAt + Vec3(-half.x, half.y, 0));
        auto [x1, y1] = PixelOf(c_textAt + Vec3(half.x, -half.y, 0));
        return {x0, y0, x1, y1};
    }

    const FontAtlas* Atlas() {
        if (!atlas) atlas = FontAtlas::Load(SceneRenderer::FontBesideShaders(c_shaders), error);
        EXPECT_TRUE(atlas) << error;
        return &*atlas;
    }

    std::optional<FontAtlas> atlas;
    std::string error;
};

TEST_F(GlText, WhiteInkFillsTheTextsBoxWithADarkOutlineAndTouchesNothingFarOutside) {
    Image bare = Frame("text_bare");
    Label("+50");
    Image text = Frame("text_plus50");

    const PixelBox box = BoxOf("+50", 0);
    const PixelBox reach = BoxOf("+50", 0.2f);
    int white = 0, dark = 0, changedOutside = 0;
    for (int y = 0; y < c_height; ++y)
        for (int x = 0; x < c_width; ++x) {
            const Rgba8 p = text.At(x, y);
            if (!reach.Contains(x, y)) {
                changedOutside += !Near(p, bare.At(x, y), 2);
                continue;
            }
            white += IsWhite(p) && box.Contains(x, y);
            dark += IsDark(p);
        }
    EXPECT_EQ(changedOutside, 0);
    // A bold "+50" inks a good share of its box, in white and in its outline both.
    EXPECT_GT(white, box.Area() / 10) << "box " << box.Area() << " px";
    EXPECT_GT(dark, box.Area() / 20);

    // The white fill never meets the world: a ring of outline always lies between.
    int touching = 0;
    for (int y = box.Y0; y <= box.Y1; ++y)
        for (int x = box.X0; x <= box.X1; ++x) {
            if (!IsWhite(text.At(x, y))) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) touching += Near(text.At(x + dx, y + dy), bare.At(x + dx, y + dy), 8);
        }
    EXPECT_EQ(touching, 0);
}

TEST_F(GlText, ReadsTheSameFromEitherSideOfItsObject) {
    Text3D& label = Label("L7");
    Image front = Frame("text_front");
    // Turned about, its object shows the camera its back: the text still reads left to right.
    label.Owner().GetTransform().SetRotation(Euler({0, 180, 0}));
    Image back = Frame("text_back");
    int differing = 0, unlikeMirror = 0;
    for (int y = 0; y < c_height; ++y)
        for (int x = 0; x < c_width; ++x) {
            differing += !Near(front.At(x, y), back.At(x, y), 4);
            unlikeMirror += !Near(front.At(x, y), front.At(c_width - 1 - x, y), 40);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(unlikeMirror, 100);  // "L7" is no mirror image of itself, so the comparison means something
}

TEST_F(GlText, IsHiddenBehindWhatStandsBetweenItAndTheCamera) {
    Label("+50");
    Place(std::shared_ptr<Mesh>(Shapes::Box({8, 8, 0.2f})), c_textAt - Vec3(0, 0, 1), {0.9f, 0.3f, 0.2f, 1});
    Image hidden = Frame("text_hidden");
    const PixelBox box = BoxOf("+50", 0.2f);
    int ink = 0;
    for (int y = box.Y0; y <= box.Y1; ++y)
        for (int x = box.X0; x <= box.X1; ++x) ink += IsWhite(hidden.At(x, y)) || IsDark(hidden.At(x, y));
    EXPECT_EQ(ink, 0);
}

}  // namespace
}  // namespace RenderTest
