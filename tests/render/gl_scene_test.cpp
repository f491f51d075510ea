// The scene renderer on the GL device, drawn offscreen: colours, light, the sky,
// instancing and the blob shadow as a player would see them.

#include "tests/render/RenderFixture.h"

#include "engine/render/BlobShadow.h"

namespace RenderTest {
namespace {

class GlScene : public GlSceneTest {
protected:
    /// Light that makes the arithmetic plain: a sun straight down the view at three
    /// quarters, an even quarter of ambient from everywhere, no fog.
    void PlainLight() {
        SceneLighting& l = Renderer().Lighting();
        l.SunDirection = {0, 0, 1};
        l.SunColor = {0.75f, 0.75f, 0.75f, 1};
        l.SkyAmbient = l.GroundAmbient = {0.25f, 0.25f, 0.25f, 1};
        l.FogEnd = 0;
    }
};

TEST_F(GlScene, ALitCubeHasItsColourWhereItStandsAndItsSideFaceOnlyTheAmbient) {
    PlainLight();
    const Rgba base{0.8f, 0.4f, 0.2f, 1};
    Place(std::shared_ptr<Mesh>(Shapes::Box({2, 2, 2})), {0, 0, 6}, base);
    Place(std::shared_ptr<Mesh>(Shapes::Box({2, 2, 2})), {3.5f, 0, 8}, base);
    Image image = Frame("lit_cube");

    // The face turned to the sun takes all of it plus the ambient: the colour itself.
    auto [cx, cy] = PixelOf({0, 0, 5});
    EXPECT_TRUE(Near(image.At(cx, cy), ToPixel(base))) << Describe(image.At(cx, cy));
    // The second cube's left face is edge-on to the sun: the ambient quarter alone.
    auto [sx, sy] = PixelOf({2.5f, 0, 8});
    EXPECT_TRUE(Near(image.At(sx, sy), ToPixel({0.2f, 0.1f, 0.05f, 1}))) << Describe(image.At(sx, sy));
    // Above the cube, the sky.
    auto [ax, ay] = PixelOf({0, 2.5f, 5});
    EXPECT_FALSE(Near(image.At(ax, ay), ToPixel(base), 40)) << Describe(image.At(ax, ay));
}

TEST_F(GlScene, TheSkyRunsFromItsTopColourStraightUpToTheGroundColourStraightDown) {
    struct Case {
        const char* Name;
        Vec3 Euler;
        Rgba SceneLighting::*Expected;
    };
    const Case cases[] = {
        {"straight up", {-90, 0, 0}, &SceneLighting::SkyTop},
        {"level", {0, 0, 0}, &SceneLighting::Horizon},
        {"straight down", {90, 0, 0}, &SceneLighting::Ground},
    };
    for (auto& c : cases) {
        camera.GetTransform().SetRotation(Euler(c.Euler));
        Image image = Frame(std::string("sky_") + c.Name);
        const Rgba8 expected = ToPixel(Renderer().Lighting().*c.Expected);
        const Rgba8 centre = image.At(c_width / 2, c_height / 2);
        EXPECT_TRUE(Near(centre, expected)) << c.Name << ": " << Describe(centre) << " for " << Describe(expected);
    }
    // Looking level, the sky is a gradient, not a fill: the top row is bluer than the horizon.
    camera.GetTransform().SetRotation(Euler({0, 0, 0}));
    Image level = Frame("sky_level");
    EXPECT_GT(level.At(c_width / 2, 0).B - level.At(c_width / 2, 0).R,
              level.At(c_width / 2, c_height / 2).B - level.At(c_width / 2, c_height / 2).R + 20);
}

TEST_F(GlScene, FogHidesTheFarTrackInTheHorizonColourAndLeavesTheNearOneClear) {
    PlainLight();
    SceneLighting& l = Renderer().Lighting();
    l.FogStart = 20;
    l.FogEnd = 60;
    const Rgba base{0.1f, 0.3f, 0.9f, 1};
    auto cube = std::shared_ptr<Mesh>(Shapes::Box({1, 1, 1}));
    Place(cube, {-0.8f, 0, 10}, base);
    GameObject& far = Place(std::shared_ptr<Mesh>(Shapes::Box({30, 30, 1})), {0, 0, 80.5f}, base);
    Image image = Frame("fog");
    auto [nx, ny] = PixelOf({-0.8f, 0, 9.5f});
    EXPECT_TRUE(Near(image.At(nx, ny), ToPixel(base))) << Describe(image.At(nx, ny));
    // The far wall's face, straight ahead past the fog's end: the horizon colour.
    const int cx = c_width / 2, cy = c_height / 2;
    EXPECT_TRUE(Near(image.At(cx, cy), ToPixel(l.Horizon))) << Describe(image.At(cx, cy));
    // Its face halfway into the fog (40 units away): halfway to the horizon colour.
    far.GetTransform().SetPosition({0, 0, 40.5f});
    Image half = Frame("fog_half");
    const Rgba mid = Lerp(base, l.Horizon, 0.5f);
    EXPECT_TRUE(Near(half.At(cx, cy), ToPixel(mid), 4)) << Describe(half.At(cx, cy)) << " for " << Describe(ToPixel(mid));
}

TEST_F(GlScene, EachInstanceOfARepeatedMeshKeepsItsOwnPlaceAndColour) {
    PlainLight();
    auto cube = std::shared_ptr<Mesh>(Shapes::Box({1, 1, 1}));
    const Rgba colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) Place(cube, {float(i - 1) * 1.5f, 0, 8}, colours[i]);
    world.Step(1.0f / 60);
    FrameStats stats = Renderer().Draw(world, {c_width, c_height, {}});
    EXPECT_EQ(stats.InstancedDraws, 1);
    EXPECT_EQ(stats.DrawCalls, 2);
    Image image = context->ReadPixels();
    Platform::WritePng(image, "instances.png");
    for (int i = 0; i < 3; ++i) {
        auto [x, y] = PixelOf({float(i - 1) * 1.5f, 0, 7.5f});
        EXPECT_TRUE(Near(image.At(x, y), ToPixel(colours[i]))) << i << ": " << Describe(image.At(x, y));
    }
}

TEST_F(GlScene, AnObjectAskingForABlobShadowDarkensTheGroundUnderIt) {
    camera.GetTransform().SetPositionAndRotation({0, 4, -2}, Euler({45, 0, 0}));
    Place(std::shared_ptr<Mesh>(Shapes::Box({20, 1, 20})), {0, -0.5f, 6}, {0.9f, 0.9f, 0.9f, 1});  // the ground
    GameObject& ball = Place(std::shared_ptr<Mesh>(Shapes::Sphere(0.4f, 8, 12)), {0, 1.2f, 6}, {1, 0.2f, 0.4f, 1});
    BlobShadow& shadow = ball.AddComponent<BlobShadow>();
    shadow.Radius = 0.8f;
    shadow.Drop = 1.2f;
    Image image = Frame("blob_shadow");

    auto [ux, uy] = PixelOf({0.2f, 0, 6});  // under the ball, which the camera sees from above and behind
    auto [fx, fy] = PixelOf({3, 0, 6});      // the bare ground
    const Rgba8 under = image.At(ux, uy), bare = image.At(fx, fy);
    EXPECT_LT(under.R + 15, bare.R) << Describe(under) << " vs " << Describe(bare);

    ball.GetComponent<BlobShadow>()->SetEnabled(false);
    Image without = Frame("blob_shadow_off");
    EXPECT_TRUE(Near(without.At(ux, uy), bare, 6)) << Describe(without.At(ux, uy));
}

}  // namespace
}  // namespace RenderTest
