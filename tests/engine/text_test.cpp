// Text in the game's font: the atlas of distances, the layout of lines, the UTF-8
// the game writes, and the 3D texts as the scene renderer sends them (null device).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/fx/CameraBrain.h"
#include "engine/fx/FxTypes.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/Shapes.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/gpu/NullDevice.h"
#include "engine/render/text/FontAtlas.h"
#include "engine/render/text/TextLayout.h"
#include "engine/render/text/Utf8.h"
#include "engine/ui/Text3D.h"
#include "engine/ui/UiTypes.h"

using namespace Engine;

namespace {

const std::string c_shaders = std::string(VOREL_ASSET_DIR) + "/shaders";
const std::string c_font = SceneRenderer::FontBesideShaders(c_shaders);

const FontAtlas& Atlas() {
    static const FontAtlas atlas = [] {
        std::string error;
        auto loaded = FontAtlas::Load(c_font, error);
        if (!loaded) throw std::runtime_error(error);
        return *loaded;
    }();
    return atlas;
}

// ---- the atlas -------------------------------------------------------------------------

TEST(FontAtlas, EveryCharacterTheGameWritesHasAGlyphInACellOfItsOwnWithItsInkInside) {
    const FontAtlas& atlas = Atlas();
    EXPECT_EQ(atlas.Height() & (atlas.Height() - 1), 0) << "a power of two";
    std::vector<const FontGlyph*> cells;
    for (uint32_t cp : FontAtlas::GameCharacters()) {
        const FontGlyph* g = atlas.Find(cp);
        ASSERT_NE(g, nullptr) << "U+" << std::hex << cp;
        EXPECT_GT(g->Advance, 0) << "U+" << std::hex << cp;
        if (cp == ' ') {
            EXPECT_EQ(g->Width * g->Height, 0);
            continue;
        }
        ASSERT_GT(g->Width * g->Height, 0) << "U+" << std::hex << cp;
        ASSERT_TRUE(g->X >= 0 && g->Y >= 0 && g->X + g->Width <= atlas.Width() && g->Y + g->Height <= atlas.Height());
        // Ink (distances past the edge) inside, and none on the cell's rim: the padding keeps the outline's room.
        uint8_t most = 0, rim = 0;
        for (int y = 0; y < g->Height; ++y)
            for (int x = 0; x < g->Width; ++x) {
                const uint8_t d = atlas.Distances()[size_t(g->Y + y) * size_t(atlas.Width()) + size_t(g->X + x)];
                most = std::max(most, d);
                if (x == 0 || y == 0 || x == g->Width - 1 || y == g->Height - 1) rim = std::max(rim, d);
            }
        EXPECT_GT(most, FontAtlas::c_edge + 16) << "U+" << std::hex << cp;
        EXPECT_LT(rim, FontAtlas::c_edge / 2) << "U+" << std::hex << cp;
        cells.push_back(g);
    }
    for (size_t a = 0; a < cells.size(); ++a)
        for (size_t b = a + 1; b < cells.size(); ++b) {
            const FontGlyph &p = *cells[a], &q = *cells[b];
            const bool apart = p.X + p.Width <= q.X || q.X + q.Width <= p.X || p.Y + p.Height <= q.Y ||
                               q.Y + q.Height <= p.Y;
            EXPECT_TRUE(apart) << "U+" << std::hex << p.Codepoint << " and U+" << q.Codepoint << " overlap";
        }
}

TEST(FontAtlas, MeasuresAreThoseOfABoldSansInLines) {
    const FontAtlas& atlas = Atlas();
    EXPECT_GT(atlas.Ascent(), 0.7f);
    EXPECT_GT(atlas.Descent(), 0.1f);
    EXPECT_LE(atlas.Ascent() + atlas.Descent(), 1.0f + 1e-6f);
    // Figures all one width, so that a counting number does not jitter; DejaVu Sans Bold's is 1425 of 2384 units a line.
    for (char digit = '0'; digit <= '9'; ++digit) EXPECT_NEAR(atlas.GlyphOf(uint32_t(digit)).Advance, 1425.0f / 2384, 1e-5f);
    EXPECT_GT(atlas.GlyphOf('W').Advance, 2 * atlas.GlyphOf('i').Advance);
    // A capital stands on the baseline and reaches about three quarters of the way up the line's ascent.
    const FontGlyph& h = atlas.GlyphOf('H');
    const float pad = float(atlas.Padding()) / atlas.PixelsPerLine();
    EXPECT_NEAR(h.Top - pad, 0.73f * 2048 / 2384, 0.03f);
    EXPECT_NEAR(h.Top - float(h.Height) / atlas.PixelsPerLine() + pad, 0, 0.03f);
    // Pairs that a designer tucks together are kerned; plain ones are not.
    EXPECT_LT(atlas.Kerning('A', 'V'), -0.02f);
    EXPECT_LT(atlas.Kerning('T', 'o'), -0.02f);
    EXPECT_EQ(atlas.Kerning('H', 'H'), 0);
    // A character outside the atlas is drawn as the question mark.
    EXPECT_EQ(atlas.Find(0x4E2D), nullptr);
    EXPECT_EQ(atlas.GlyphOf(0x4E2D).Codepoint, uint32_t('?'));
}

TEST(FontAtlas, AFileThatIsMissingOrNoFontIsRefusedByName) {
    struct Case {
        std::string Path;
        const char* Says;
    };
    for (const Case& c : {Case{"/no/such/folder/Bold.ttf", "missing"}, Case{c_shaders + "/text.frag", "not a TrueType"}}) {
        std::string error, shared;
        EXPECT_FALSE(FontAtlas::Load(c.Path, error));
        EXPECT_NE(error.find(c.Path), std::string::npos) << error;
        EXPECT_NE(error.find(c.Says), std::string::npos) << error;
        EXPECT_EQ(FontAtlas::Shared(c.Path, shared), nullptr);
        EXPECT_EQ(shared, error);
    }
}

TEST(FontAtlas, EveryRendererOfAProcessSharesTheAtlasOfAFont) {
    std::string error;
    const auto first = FontAtlas::Shared(c_font, error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_EQ(FontAtlas::Shared(c_font, error), first);
    Gpu::NullDevice device;
    TextRenderer a(device, c_shaders, c_font), b(device, c_shaders, c_font);
    EXPECT_EQ(a.Atlas(), first.get());
    EXPECT_EQ(b.Atlas(), first.get());
}

// ---- UTF-8 ------------------------------------------------------------------------------

TEST(Utf8, DecodesWellFormedSequencesAndReplacesEachBadByte) {
    const uint32_t bad = c_replacementCharacter;
    const std::map<std::string, std::vector<uint32_t>> cases{
        {"", {}},
        {"X2", {'X', '2'}},
        {"\xC3\xB7" "2", {0xF7, '2'}},                // the division sign
        {"\xE2\x82\xAC", {0x20AC}},                   // three bytes
        {"\xF0\x9F\x92\x8E", {0x1F48E}},              // four bytes
        {"a\xC3", {'a', bad}},                         // cut short
        {"\xC0\x80", {bad, bad}},                      // overlong
        {"\xED\xA0\x80", {bad, bad, bad}},             // a surrogate half
        {"\x80x", {bad, 'x'}},                         // a stray continuation
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(DecodeUtf8(text), expected) << text;
}

// ---- layout ------------------------------------------------------------------------------

/// Which line a quad sits on, counted from the top.
int LineOf(const TextBlock& block, const GlyphQuad& q, float size) {
    return int((block.Size.y - (q.Min.y + q.Max.y) / 2) / size);
}

std::vector<int> QuadsPerLine(const TextBlock& block, float size) {
    std::vector<int> counts(size_t(block.Lines), 0);
    for (const GlyphQuad& q : block.Quads) ++counts.at(size_t(LineOf(block, q, size)));
    return counts;
}

TEST(TextLayout, TheBoxOfAKnownStringIsItsAdvancesByItsLines) {
    const FontAtlas& atlas = Atlas();
    const float digit = 1425.0f / 2384;
    EXPECT_EQ(MeasureText(atlas, "", {2}), Vec2(0));
    const Vec2 zeros = MeasureText(atlas, "000", {2});
    EXPECT_NEAR(zeros.x, 3 * digit * 2, 1e-4f);
    EXPECT_FLOAT_EQ(zeros.y, 2);
    EXPECT_EQ(MeasureText(atlas, "000\n0", {2}), Vec2(zeros.x, 4));
    // Kerning draws a pair together.
    EXPECT_LT(MeasureText(atlas, "AV", {1}).x, atlas.GlyphOf('A').Advance + atlas.GlyphOf('V').Advance - 0.02f);
    // LayOut gives the same box, a quad for each glyph with ink, and every quad within the box but for the padding.
    const TextBlock block = LayOut(atlas, "+50 X2", {2});
    EXPECT_EQ(block.Size, MeasureText(atlas, "+50 X2", {2}));
    EXPECT_EQ(block.Quads.size(), 5u);
    const float pad = 2 * float(atlas.Padding()) / atlas.PixelsPerLine();
    for (const GlyphQuad& q : block.Quads) {
        EXPECT_TRUE(q.Min.x >= -pad && q.Max.x <= block.Size.x + pad && q.Min.y >= -pad && q.Max.y <= block.Size.y + pad);
        EXPECT_TRUE(q.UvMin.x < q.UvMax.x && q.UvMin.y > q.UvMax.y);  // v = 0 is the atlas's top row
    }
}

TEST(TextLayout, EachLineAlignsLeftCentredOrRightInTheBlock) {
    const FontAtlas& atlas = Atlas();
    const float size = 1.5f;
    const float shortWidth = MeasureText(atlas, "HH", {size}).x;
    struct Case {
        TextAlign Align;
        float Start;  ///< where the short line begins, in a block as wide as the long one
    };
    const float longWidth = MeasureText(atlas, "WWWWWW", {size}).x;
    const Case cases[] = {{TextAlign::Left, 0},
                          {TextAlign::Center, (longWidth - shortWidth) / 2},
                          {TextAlign::Right, longWidth - shortWidth}};
    for (const Case& c : cases) {
        const TextBlock block = LayOut(atlas, "WWWWWW\nHH", {size, c.Align});
        ASSERT_EQ(block.Lines, 2);
        float lo = 1e9f, hi = -1e9f;
        for (const GlyphQuad& q : block.Quads)
            if (LineOf(block, q, size) == 1) lo = std::min(lo, q.Min.x), hi = std::max(hi, q.Max.x);
        EXPECT_FLOAT_EQ(block.Size.x, longWidth);
        // The quads of "HH" stand in the padding around its advances, the same on both sides.
        EXPECT_NEAR((lo + hi) / 2, c.Start + shortWidth / 2, 0.02f * size) << int(c.Align);
    }
}

TEST(TextLayout, WrapsAtSpacesToTheWidthAndBreaksAWordOnlyWhenItAloneIsTooWide) {
    const FontAtlas& atlas = Atlas();
    const float size = 1;
    auto width = [&](const char* text) { return MeasureText(atlas, text, {size}).x + 0.01f; };
    struct Case {
        const char* Text;
        float Wrap;
        std::vector<int> QuadsPerLine;
    };
    const Case cases[] = {
        {"ab ab ab", width("ab ab"), {4, 2}},
        {"ab ab ab", width("ab ab ab"), {6}},
        {"ab ab ab", 0, {6}},                     // no width: no wrapping
        {"abcdefgh", width("abcd"), {4, 4}},      // one word too wide for any line
        {"ab    ab", width("ab"), {2, 2}},        // the spaces at the break vanish
        {"a\n\nb", width("a b c d"), {1, 0, 1}},  // a line break always breaks
        {"x", 0.01f, {1}},                        // a line always takes one glyph, however narrow the width
    };
    for (const Case& c : cases) {
        const TextBlock block = LayOut(atlas, c.Text, {size, TextAlign::Left, c.Wrap});
        EXPECT_EQ(QuadsPerLine(block, size), c.QuadsPerLine) << c.Text << " in " << c.Wrap;
        EXPECT_FLOAT_EQ(block.Size.x, c.Wrap > 0 ? c.Wrap : width(c.Text) - 0.01f) << c.Text;
    }
    // Wrapped lines start at the left edge and end where their last glyph does: no room for spaces.
    for (TextAlign align : {TextAlign::Left, TextAlign::Right}) {
        const TextBlock block = LayOut(atlas, "ab    ab", {size, align, width("ab") + 1});
        ASSERT_EQ(block.Quads.size(), 4u);
        EXPECT_FLOAT_EQ(block.Quads[0].Min.x, block.Quads[2].Min.x);
        EXPECT_FLOAT_EQ(block.Quads[1].Max.x, block.Quads[3].Max.x);
    }
}

// ---- the 3D texts on the null device -------------------------------------------------------

class Text3DDrawing : public ::testing::Test {
protected:
    Text3DDrawing() {
        RegisterRenderTypes();
        RegisterFxTypes();
        RegisterUiTypes();
        scene.CreateObject("Camera").AddComponent<CameraBrain>();
        world.Step(1.0f / 60);
        EXPECT_TRUE(renderer.IsReady()) << renderer.Error();
    }

    Text3D& Label(const std::string& value, Vec3 at, float size = 1) {
        GameObject& o = scene.CreateObject("Label");
        o.GetTransform().SetPosition(at);
        Text3D& t = o.AddComponent<Text3D>();
        t.Value = value;
        t.FontSize = size;
        return t;
    }

    /// The draws of the text pipeline: those reading the atlas texture.
    std::vector<Gpu::RecordedDraw> TextDraws() const {
        std::vector<Gpu::RecordedDraw> out;
        for (const auto& d : device.Draws())
            if (d.Bound.Textures[0]) out.push_back(d);
        return out;
    }

    /// The positions of a text draw's vertices, in order.
    std::vector<Vec3> Positions(const Gpu::RecordedDraw& draw) const {
        auto bytes = device.BufferContents(draw.Bound.VertexBuffers[0]);
        std::vector<Vec3> out;
        for (int v = 0; v < draw.Count / 6 * 4; ++v) {
            Vec3 p;
            std::memcpy(&p, bytes.data() + size_t(v) * TextRenderer::c_floatsPerVertex * 4, sizeof p);
            out.push_back(p);
        }
        return out;
    }

    FrameStats Frame() {
        device.ClearRecord();
        return renderer.Draw(world, {360, 640, {}});
    }

    World world;
    Scene& scene = world.GetScene();
    Gpu::NullDevice device;
    SceneRenderer renderer{device, c_shaders};
};

TEST_F(Text3DDrawing, EveryTextOfAFrameGoesOutInOneDrawAndOnlyThoseShown) {
    int glyphs = 0;
    for (int i = 0; i < 30; ++i) {
        Label("+" + std::to_string(i * 10), {float(i % 5) - 2, float(i / 5) - 2, 10 + float(i)});
        glyphs += 1 + (i == 0 ? 1 : int(std::to_string(i * 10).size()));
    }
    Label("behind the camera", {0, 0, -10});
    Label("hidden", {0, 0, 10}).Owner().SetActive(false);
    Label("switched off", {0, 0, 10}).SetEnabled(false);
    Label("", {0, 0, 10});
    Label("no size", {0, 0, 10}, 0);
    const FrameStats stats = Frame();
    EXPECT_EQ(stats.Texts, 30);
    const auto draws = TextDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Count, glyphs * 6);
    EXPECT_EQ(stats.DrawCalls, 2);  // the sky and the texts
    EXPECT_EQ(stats.Refusals, 0);

    for (Text3D* t : scene.FindObjectsOfType<Text3D>()) t->SetEnabled(false);
    EXPECT_EQ(Frame().Texts, 0);
    EXPECT_TRUE(TextDraws().empty());
}

TEST_F(Text3DDrawing, ATextLiesCentredInItsObjectsPlaneAtItsScaleAndTheFarthestComesFirst) {
    Label("near", {0, 0, 5});
    Text3D& side = Label("+50", {2, 1, 20}, 0.5f);
    // Turned to face along X and grown twice over: the text lies in the plane x = 2, a line 1 unit high.
    side.Owner().GetTransform().SetRotation(Euler({0, 90, 0}));
    side.Owner().GetTransform().SetLocalScale({2, 2, 2});
    Frame();
    const auto draws = TextDraws();
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<Vec3> all = Positions(draws[0]);
    ASSERT_EQ(all.size(), (3u + 4u) * 4);
    const std::vector<Vec3> far(all.begin(), all.begin() + 12);
    const Vec2 box = MeasureText(Atlas(), "+50", {1});
    const float pad = float(Atlas().Padding()) / Atlas().PixelsPerLine();
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& p : far) {
        EXPECT_NEAR(p.x, 2, 1e-4f);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    EXPECT_NEAR((lo.z + hi.z) / 2, 20, 0.05f);
    EXPECT_NEAR((lo.y + hi.y) / 2, 1, 0.05f);
    EXPECT_NEAR(hi.z - lo.z, box.x, 2 * pad + 0.1f);
    EXPECT_NEAR(hi.y - lo.y, 1, 2 * pad + 0.1f);
    EXPECT_NEAR(all.back().z, 5, 1e-4f);  // "near" last
}

TEST_F(Text3DDrawing, ATextKeptFromTheLastFrameFollowsItsTextSizePoseAndColour) {
    Text3D& label = Label("+20", {0, 0, 10});
    auto frame = [&] {
        Frame();
        const auto draws = TextDraws();
        return draws.empty() ? std::vector<Vec3>{} : Positions(draws[0]);
    };
    auto middle = [](const std::vector<Vec3>& all) {
        Vec3 lo(1e9f), hi(-1e9f);
        for (const Vec3& p : all) lo = glm::min(lo, p), hi = glm::max(hi, p);
        return std::pair{(lo + hi) * 0.5f, hi - lo};
    };
    const auto first = frame();
    ASSERT_EQ(first.size(), 3u * 4);
    EXPECT_EQ(frame(), first);  // nothing changed, the same quads

    label.Value = "+2000";
    const auto longer = frame();
    ASSERT_EQ(longer.size(), 5u * 4);
    EXPECT_GT(middle(longer).second.x, middle(first).second.x);

    label.FontSize = 2;
    const auto bigger = frame();
    EXPECT_NEAR(middle(bigger).second.y, 2 * middle(longer).second.y, 0.05f);

    label.Owner().GetTransform().SetPosition({1, 2, 12});
    const auto moved = frame();
    EXPECT_NEAR(glm::distance(middle(moved).first, Vec3(1, 2, 12)), 0, 0.3f);
    EXPECT_NEAR(glm::distance(middle(moved).second, middle(bigger).second), 0, 1e-4f);

    label.Color = {1, 0, 0, 1};
    Frame();
    const auto draws = TextDraws();
    ASSERT_EQ(draws.size(), 1u);
    auto bytes = device.BufferContents(draws[0].Bound.VertexBuffers[0]);
    Vec4 color;
    std::memcpy(&color, bytes.data() + 5 * 4, sizeof color);
    EXPECT_EQ(color, Vec4(1, 0, 0, 1));
}

TEST_F(Text3DDrawing, TextsAndSeeThroughThingsCoverEachOtherAsTheyStand) {
    // A curtain half way down the view: one label behind it, two before it.
    GameObject& curtain = scene.CreateObject("Curtain");
    curtain.GetTransform().SetPosition({0, 0, 10});
    curtain.AddComponent<MeshFilter>().SetSharedMesh(std::shared_ptr<Mesh>(Shapes::Box({4, 4, 0.1f})));
    curtain.AddComponent<Renderer>().GetMaterial().SetColor("_BaseColor", {1, 0, 1, 0.5f});
    Label("far", {0, 0, 15});
    Label("+1", {0.5f, 0, 6});
    Label("+2", {-0.5f, 0, 5});
    const FrameStats stats = Frame();
    EXPECT_EQ(stats.Texts, 3);
    std::vector<std::string> order;
    std::vector<int> counts;
    for (const auto& d : device.Draws()) {
        if (d.Bound.Textures[0]) order.push_back("text"), counts.push_back(d.Count);
        else if (d.Bound.IndexBuffer) order.push_back("curtain");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"text", "curtain", "text"}));
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0], 3 * 6);      // "far" behind the curtain
    EXPECT_EQ(counts[1], 2 * 2 * 6);  // "+1" and "+2" over it
    EXPECT_EQ(stats.Refusals, 0) << device.LastError();
}

TEST(Text3DRenderer, AMissingFontLeavesTheRendererNotReadyAndSaysWhichFileAndWhereItComesFrom) {
    Gpu::NullDevice device;
    SceneRenderer renderer(device, c_shaders, "/no/such/font.ttf");
    EXPECT_FALSE(renderer.IsReady());
    EXPECT_NE(renderer.Error().find("/no/such/font.ttf"), std::string::npos) << renderer.Error();
    EXPECT_NE(renderer.Error().find("fonts-dejavu-core"), std::string::npos) << renderer.Error();
    // The default font is the asset folder's, whether the shader folder is written with a last slash or not.
    EXPECT_EQ(SceneRenderer::FontBesideShaders("assets/shaders/"), "assets/fonts/DejaVuSans-Bold.ttf");
    EXPECT_EQ(SceneRenderer::FontBesideShaders("assets/shaders"), "assets/fonts/DejaVuSans-Bold.ttf");
}

}  // namespace
