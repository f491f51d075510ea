// The gem's shader as the player sees it: its colour blended to the paint, its
// facets, its glow.

#include "tests/render/RenderFixture.h"

#include <set>

#include "engine/log/Log.h"
#include "engine/mesh/GemCut.h"

namespace RenderTest {
namespace {

/// A gem before a camera behind and above it, as the run shows it.
class GlGem : public GlSceneTest {
protected:
    GlGem() {
        camera.GetTransform().SetPositionAndRotation({0, 1.6f, -2.4f}, Euler({32, 0, 0}));
        gem = &Place(std::shared_ptr<Mesh>(Shapes::Gem(GemCut::Octa)), {0, 0.3f, 0}, {1, 0, 0, 1});
        gem->GetTransform().SetLocalScale({0.8f, 0.8f, 0.8f});
        gem->GetTransform().SetEulerAngles({0, 20, 0});
        Material& m = Gem();
        m.Shader = "gem";
        m.SetColor("_BaseColor", {0.9f, 0.15f, 0.2f, 1});
    }
    Material& Gem() { return gem->GetComponent<Engine::Renderer>()->GetMaterial(); }

    /// The gem's pixels: those that differ from the same frame drawn without it.
    std::vector<Rgba8> GemPixels(const std::string& name) {
        Image with = Frame(name);
        gem->SetActive(false);
        Image without = Frame(name + "_empty");
        gem->SetActive(true);
        std::vector<Rgba8> pixels;
        for (int y = 0; y < with.Height(); ++y)
            for (int x = 0; x < with.Width(); ++x)
                if (!Near(with.At(x, y), without.At(x, y), 2)) pixels.push_back(with.At(x, y));
        return pixels;
    }
    static Vec3 Mean(const std::vector<Rgba8>& pixels) {
        Vec3 sum(0);
        for (auto& p : pixels) sum += Vec3(p.R, p.G, p.B);
        return sum / float(std::max<size_t>(pixels.size(), 1));
    }

    GameObject* gem = nullptr;
};

TEST_F(GlGem, TheGemTakesItsBaseColourThenThePaintItPassedThrough) {
    struct Case {
        const char* Name;
        float Lerp;
        bool RedOverBlue;
    };
    const Case cases[] = {{"unpainted", 0, true}, {"painted", 1, false}};
    for (auto& c : cases) {
        Gem().SetColor("_PaintColor", {0.15f, 0.3f, 0.95f, 1});
        Gem().SetFloat("_LerpColor", c.Lerp);
        auto pixels = GemPixels(std::string("gem_") + c.Name);
        ASSERT_GT(pixels.size(), 800u) << c.Name;  // the gem fills a good part of the picture
        const Vec3 mean = Mean(pixels);
        EXPECT_EQ(mean.x > mean.z + 30, c.RedOverBlue) << c.Name << ": mean " << mean.x << ", " << mean.y << ", " << mean.z;
        EXPECT_EQ(mean.z > mean.x + 30, !c.RedOverBlue) << c.Name;
    }
}

TEST_F(GlGem, ItsFacetsShowAsDistinctFlatShadesNotOneFill) {
    auto pixels = GemPixels("gem_facets");
    // Quantised to steps of 16, a flat fill gives a handful of colours at its
    // anti-aliasing-free edges; the facets give many.
    std::set<int> shades;
    for (auto& p : pixels) shades.insert((p.R / 16) * 256 + (p.G / 16) * 16 + p.B / 16);
    EXPECT_GE(shades.size(), 12u);
}

TEST_F(GlGem, EmissionMakesItGlow) {
    const float before = glm::length(Mean(GemPixels("gem_dim")));
    Gem().SetFloat("_Emission", 0.8f);
    const float after = glm::length(Mean(GemPixels("gem_glow")));
    EXPECT_GT(after, before * 1.2f);
}

TEST_F(GlGem, AnUnknownShaderIsSaidOnceAndDrawnLit) {
    LogCapture log;
    Gem().Shader = "no-such-shader";
    auto pixels = GemPixels("gem_unknown");
    EXPECT_GT(pixels.size(), 800u);
    auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no-such-shader.frag"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace RenderTest
