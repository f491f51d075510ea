// The gem's shader as the player sees it: its colour blended to the paint, its
// facets, its glow, the cut lines on it and the polish of a finished cut.

#include "tests/render/RenderFixture.h"

#include <set>

#include "engine/log/Log.h"
#include "engine/mesh/GemCut.h"
#include "engine/render/ObjectSlicer.h"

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

    /// Puts the gem's cut planes, as the game writes them: `planes` of (point, normal)
    /// in the world, the rest of the ten entries unused.
    void SetPlanes(const char* positionsName, const std::vector<std::pair<Vec3, Vec3>>& planes) {
        std::vector<Vec4> positions(10, Vec4(0)), normals(10, Vec4(0, 0, 1, 0));
        for (size_t i = 0; i < planes.size(); ++i) {
            positions[i] = Vec4(planes[i].first, 0);
            normals[i] = Vec4(planes[i].second, 0);
        }
        Gem().SetVectorArray(positionsName, positions);
        if (std::string(positionsName) == "_planePositions") Gem().SetVectorArray("_planeNormals", normals);
    }
    /// The pixels of the frame in the line colour green, none of which the red gem or the sky has.
    std::vector<std::pair<int, int>> GreenPixels(const std::string& name) {
        Image image = Frame(name);
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                const Rgba8 p = image.At(x, y);
                if (p.G > p.R + 60 && p.G > p.B + 60) out.push_back({x, y});
            }
        return out;
    }
    static float MeanX(const std::vector<std::pair<int, int>>& pixels) {
        float sum = 0;
        for (auto& p : pixels) sum += float(p.first);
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

TEST_F(GlGem, TheCutLinesShowInTheLineColourWhereThePlanesMeetTheStone) {
    Gem().SetColor("_LineColor", {0, 1, 0, 1});
    const Vec3 across{1, 0, 0};
    SetPlanes("_planePositions", {{{0.15f, 0.3f, 0}, across}});
    SetPlanes("_cutPlanePositions", {{{-0.15f, 0.3f, 0}, across}});
    struct Case {
        const char* Name;
        float Designed, Live;
        float ExpectedX;  ///< the world x of the line drawn, or 0 for none
    };
    const Case cases[] = {{"none", 0, 0, 0}, {"designed", 0.02f, 0, 0.15f}, {"live", 0, 0.02f, -0.15f}};
    for (auto& c : cases) {
        Gem().SetFloat("_tLineThickness", c.Designed);
        Gem().SetFloat("_LineThickness", c.Live);
        auto green = GreenPixels(std::string("gem_lines_") + c.Name);
        if (c.ExpectedX == 0) {
            EXPECT_EQ(green.size(), 0u) << c.Name;
            continue;
        }
        // A thin line down the stone: some pixels, far fewer than the gem's, around
        // where the plane crosses the gem's middle.
        EXPECT_GT(green.size(), 25u) << c.Name;
        EXPECT_LT(green.size(), 400u) << c.Name;
        EXPECT_NEAR(MeanX(green), float(PixelOf({c.ExpectedX, 0.3f, 0}).first), 3.0f) << c.Name;
    }
}

TEST_F(GlGem, AFaceTheCutLeftInItsPlaneIsNotFilledWithLineColourOnlyOutlined) {
    // The table cut off flat, facing the camera above, and the designed line left
    // on that very plane, as the cutter leaves it until the gate lets the gem go.
    const Vec3 point{0, 0.42f, 0}, up{0, 1, 0};
    auto hull = ObjectSlicer::SliceObject(*gem, point, up, nullptr);
    ASSERT_TRUE(hull.has_value());
    gem->GetComponent<MeshFilter>()->SetSharedMesh(std::shared_ptr<Mesh>(std::move(hull->Lower)));
    Gem().SetColor("_LineColor", {0, 1, 0, 1});
    SetPlanes("_planePositions", {{point, up}});
    Gem().SetFloat("_tLineThickness", 0.02f);
    const size_t gemPixels = GemPixels("gem_table_cut").size();
    auto green = GreenPixels("gem_table_cut_line");
    EXPECT_GT(green.size(), 25u);
    EXPECT_LT(green.size(), gemPixels / 5);
}

TEST_F(GlGem, TheFinishedCutsNormalMapBreaksTheFacetsIntoSmallPolishedOnes) {
    auto shades = [](const std::vector<Rgba8>& pixels) {
        std::set<int> out;
        for (auto& p : pixels) out.insert((p.R / 16) * 256 + (p.G / 16) * 16 + p.B / 16);
        return out.size();
    };
    const auto plain = GemPixels("gem_unpolished");
    Gem().SetTexture("_NormalMap", "cut_octa_normals");
    const auto polished = GemPixels("gem_polished");
    EXPECT_GT(shades(polished), shades(plain) * 3 / 2);

    // A name nothing makes: said once, however many frames, and the gem drawn unpolished.
    LogCapture log;
    Gem().SetTexture("_NormalMap", "cut_moon_normals");
    const auto unknown = GemPixels("gem_unknown_polish");
    GemPixels("gem_unknown_polish_again");
    auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cut_moon_normals"), std::string::npos) << errors[0];
    EXPECT_EQ(shades(unknown), shades(plain));
}

}  // namespace
}  // namespace RenderTest
