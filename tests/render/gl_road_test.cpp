// The road drawn with its own shader: the surface in the material's colour, a
// white start line edged in ink, pale kerbs beside it, and the finish band's
// chequer alternating across the road, each where the road builder laid it.

#include "tests/render/RenderFixture.h"

#include "engine/spline/Spline.h"
#include "engine/spline/SplineRoad.h"
#include "engine/spline/SplineTypes.h"

namespace RenderTest {
namespace {

int Brightness(Rgba8 p) { return p.R + p.G + p.B; }

class GlRoad : public GlSceneTest {
protected:
    static constexpr float c_length = 20;

    GlRoad() {
        RegisterSplineTypes();
        // A sun straight down and a quarter of ambient: a face turned up shows its colour itself.
        SceneLighting& l = Renderer().Lighting();
        l.SunDirection = {0, -1, 0};
        l.SunColor = {0.75f, 0.75f, 0.75f, 1};
        l.SkyAmbient = l.GroundAmbient = {0.25f, 0.25f, 0.25f, 1};
        l.FogEnd = 0;
        GameObject& track = scene.CreateObject("Track");
        track.AddComponent<Spline>().SetPoints({{0, 0, 0}, {0, 0, c_length}});
        track.AddComponent<MeshFilter>();
        Material& material = track.AddComponent<Engine::Renderer>().GetMaterial();
        material.Shader = "road";
        material.SetColor("_BaseColor", c_base);
        road = &track.AddComponent<SplineRoad>();
    }
    /// The camera `back` behind and `up` above a point of the track, looking down at it at `pitch`.
    void LookAt(float z, float back, float up, float pitch) {
        camera.GetTransform().SetPositionAndRotation({0, up, z - back}, Euler({pitch, 0, 0}));
    }
    Rgba8 At(const Image& image, Vec3 point) const {
        auto [x, y] = PixelOf(point);
        return image.At(x, y);
    }

    const Rgba c_base{0.55f, 0.7f, 0.9f, 1};
    SplineRoad* road = nullptr;
};

TEST_F(GlRoad, TheSurfaceTheStartLineAndTheKerbsShowWhereTheyWereLaid) {
    LookAt(3, 4, 3.5f, 40);
    Image image = Frame("road_start");
    const RoadShape& shape = road->Shape;
    // Beside the centre line, clear of the bands across: the surface's own colour.
    const Rgba8 surface = At(image, {1.2f, 0, 3.0f});
    EXPECT_TRUE(Near(surface, ToPixel(c_base), 4)) << Describe(surface);
    // The start line is white.
    const Rgba8 line = At(image, {1.2f, 0, shape.StartLine + shape.StartLength / 2});
    EXPECT_TRUE(Near(line, {250, 250, 252, 255}, 6)) << Describe(line);
    // Its near edge of ink is dark, a few pixels tall at most.
    auto [x, from] = PixelOf({1.2f, 0, shape.StartLine + shape.InkWidth + 0.05f});
    auto [x2, to] = PixelOf({1.2f, 0, shape.StartLine - 0.05f});
    int darkest = 3 * 255;
    for (int y = from; y <= to; ++y) darkest = std::min(darkest, Brightness(image.At(x, y)));
    EXPECT_LT(darkest, 3 * 110) << "no ink between rows " << from << " and " << to;
    // The kerbs' tops are pale on both sides, not the surface's blue.
    for (float side : {-1.0f, 1.0f}) {
        const Rgba8 kerb = At(image, {side * (shape.HalfWidth + shape.KerbWidth / 2), shape.KerbHeight, 9.0f});
        EXPECT_GT(Brightness(kerb), 3 * 215) << side << ": " << Describe(kerb);
        EXPECT_FALSE(Near(kerb, surface, 20)) << side << ": " << Describe(kerb);
    }
}

TEST_F(GlRoad, TheFinishBandIsAChequerAcrossTheRoadAndTheRoadGoesOnPastIt) {
    LookAt(c_length - 1.5f, 3, 5, 58);
    Image image = Frame("road_finish");
    const RoadShape& shape = road->Shape;
    const float row = c_length - shape.FinishLength + 0.3f;  // the middle of the band's first row
    const float cell = 2 * shape.HalfWidth / 8;
    for (int i = 0; i < 8; ++i) {
        const Rgba8 p = At(image, {-shape.HalfWidth + cell * (float(i) + 0.5f), 0, row});
        if (i % 2 == 0) EXPECT_GT(Brightness(p), 3 * 230) << "square " << i << ": " << Describe(p);
        else EXPECT_LT(Brightness(p), 3 * 110) << "square " << i << ": " << Describe(p);
    }
    // The next row starts dark where this one starts light.
    EXPECT_LT(Brightness(At(image, {-shape.HalfWidth + cell / 2, 0, row + 0.6f})), 3 * 110);
    // Past the end, before the stage, plain road again (in one of its soft bands across).
    const Rgba8 after = At(image, {1.2f, 0, c_length + shape.After / 2});
    EXPECT_TRUE(Near(after, ToPixel(c_base), 12)) << Describe(after);
}

}  // namespace
}  // namespace RenderTest
