// The paint map on GL, read back: the compute kernel and the pass drawn where
// compute is missing write the same texels; two painters paint one map in one
// frame; the scene renderer lays the map over the painted object.

#include "tests/render/RenderFixture.h"

#include <cmath>

#include "Painting/PaintMapHandler.h"
#include "Painting/Painter.h"
#include "Painting/PaintingTypes.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ComputeShader.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/template/AssetDatabase.h"

namespace RenderTest {
namespace {

using Vorel::Painting::Painter;
using Vorel::Painting::PaintMapHandler;

/// One stamp of the brush.
struct Stamp {
    Rgba Color;
    Vec2 Center;
    float Exponent;
};

/// Four channels of one texel of a map read back.
Vec4 TexelOf(const std::vector<float>& texels, int width, int x, int y) {
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {texels[at], texels[at + 1], texels[at + 2], texels[at + 3]};
}

class GlPaintMap : public ::testing::Test {
protected:
    GlPaintMap() {
        Vorel::Painting::RegisterPaintingTypes();
        RegisterRenderTypes();
        RegisterMeshTypes();
        RegisterPhysicsTypes();
        paint = &dynamic_cast<ComputeShader&>(assets.LoadAsset("shaders/paint.json"));
    }

    /// Stamps `stamps` into a new map of `size` texels a side on `device`, as a painter
    /// would (whole groups of eight), and reads it back.
    std::vector<float> Painted(Gpu::Device& device, int size, const std::vector<Stamp>& stamps) {
        Graphics& graphics = world.Get<Graphics>();
        graphics.UseDevice(device, c_shaders);
        RenderTexture map(size, size, 0, RenderTextureFormat::ARGBHalf);
        map.EnableRandomWrite = true;
        EXPECT_TRUE(map.Create()) << device.LastError();
        for (const Stamp& s : stamps) {
            paint->SetVector("PaintColor", {s.Color.r, s.Color.g, s.Color.b, s.Color.a});
            paint->SetVector("PaintCenter", {s.Center.x, s.Center.y, 0, 0});
            paint->SetFloat("PaintExponent", s.Exponent);
            paint->SetTexture(0, "Out", map);
            EXPECT_TRUE(paint->Dispatch(0, size / 8, size / 8, 1)) << device.LastError();
        }
        std::vector<float> texels;
        EXPECT_TRUE(device.ReadTexture(map.DeviceTexture(), texels)) << device.LastError();
        return texels;
    }

    std::unique_ptr<Platform::OffscreenContext> context = Platform::OffscreenContext::Create({8, 8});
    Gpu::GlDevice computeDevice{context->Framebuffer()};
    Gpu::GlDevice passDevice{context->Framebuffer(), false};  ///< as WebGL 2 would be
    AssetDatabase assets{VOREL_ASSET_DIR};
    ComputeShader* paint = nullptr;
    World world;
};

TEST_F(GlPaintMap, TheKernelAndThePassDrawnWithoutComputeWriteTheSameTexels) {
    ASSERT_TRUE(computeDevice.SupportsCompute()) << "Mesa offers GL ES 3.1 here: " << Gpu::GlDevice::RendererName();
    ASSERT_FALSE(passDevice.SupportsCompute());
    // Overlapping stamps of several strengths and shapes, one of them darkening, on a
    // map whose last four columns and rows no whole group reaches.
    const int size = 68;
    const std::vector<Stamp> stamps{{{1, 0.2f, 0.4f, 0.9f}, {0.3f, 0.4f}, 8},
                                    {{0.1f, 0.7f, 1, 0.6f}, {0.5f, 0.5f}, 3},
                                    {{1, 1, 0, 1}, {0.8f, 0.2f}, 20},
                                    {{0, 0, 0, 0.5f}, {0.45f, 0.45f}, 40},
                                    {{0.2f, 1, 0.3f, 1}, {0.97f, 0.97f}, 2}};
    const std::vector<float> kernel = Painted(computeDevice, size, stamps);
    const std::vector<float> pass = Painted(passDevice, size, stamps);
    ASSERT_EQ(kernel.size(), size_t(size * size * 4));
    ASSERT_EQ(pass.size(), kernel.size());

    float worst = 0;
    for (size_t i = 0; i < kernel.size(); ++i) worst = std::max(worst, std::abs(kernel[i] - pass[i]));
    EXPECT_LT(worst, 4e-3f) << "half floats keep about three decimal digits";

    // What both wrote is the paint: near full strength at a stamp's centre, coverage gathered where they overlap.
    const Vec4 yellow = TexelOf(kernel, size, int(0.8f * size), int(0.2f * size));
    EXPECT_GT(yellow.x, 0.85f);
    EXPECT_GT(yellow.y, 0.85f);
    EXPECT_LT(yellow.z, 0.1f);
    EXPECT_GT(yellow.w, 0.9f);
    EXPECT_GT(TexelOf(kernel, size, size / 2, size / 2).w, 0.6f);
    // Only whole groups of eight texels are visited: 64 of 68, in both.
    for (int y = 0; y < size; ++y)
        for (int x = 64; x < size; ++x) {
            ASSERT_EQ(TexelOf(kernel, size, x, y), Vec4(0)) << x << ", " << y;
            ASSERT_EQ(TexelOf(pass, size, y, x), Vec4(0)) << y << ", " << x;
        }
    EXPECT_GT(TexelOf(kernel, size, 63, 63).w, 0.5f);  // the green stamp's near side does reach
}

TEST_F(GlPaintMap, TwoPaintersPaintOneMapInTheSameFrameWithOrWithoutCompute) {
    for (Gpu::GlDevice* device : {&computeDevice, &passDevice}) {
        const std::string what = device->SupportsCompute() ? "kernel" : "pass";
        world.Get<Graphics>().UseDevice(*device, c_shaders);
        Scene& scene = world.GetScene();
        GameObject& canvas = scene.CreateObject("Canvas");
        canvas.SetActive(false);
        canvas.GetTransform().SetPosition({0, 0, 10});
        auto& filter = canvas.AddComponent<MeshFilter>();
        filter.SetSharedMesh(std::shared_ptr<Mesh>(Shapes::Box({4, 4, 0.2f})));
        canvas.AddComponent<MeshCollider>().SetMesh(filter.SharedMesh());
        canvas.AddComponent<Engine::Renderer>();
        auto& handler = canvas.AddComponent<PaintMapHandler>();
        handler.Resolution = 64;
        canvas.SetActive(true);

        const Rgba colors[] = {{1, 0, 0, 1}, {0, 0, 1, 1}};
        const Vec3 spots[] = {{-1, -1, 0}, {1, 1, 0}};
        std::vector<Vec2> uvs;
        for (int i = 0; i < 2; ++i) {
            GameObject& o = scene.CreateObject("Painter");
            o.GetTransform().SetPosition(spots[i]);
            auto& painter = o.AddComponent<Painter>();
            painter.PaintCompute = paint;
            painter.Color = colors[i];
            painter.PaintExponent = 20;
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(spots[i], {0, 0, 1}, hit));
            uvs.push_back(hit.TextureCoord2);
        }
        world.Step(1.0f / 60);
        std::vector<float> texels;
        ASSERT_TRUE(device->ReadTexture(handler.ColorMap->DeviceTexture(), texels)) << device->LastError();
        // At each hit, the texel whose centre lies within a texel's diagonal of it:
        // the painter's colour, weighted by a coverage of at least (1 - 0.011) ^ 20,
        // and only a trace of the other's.
        for (int i = 0; i < 2; ++i) {
            const Vec4 at = TexelOf(texels, 64, int(uvs[size_t(i)].x * 64), int(uvs[size_t(i)].y * 64));
            EXPECT_GT(at.w, 0.78f) << what << " painter " << i;
            EXPECT_NEAR(at.x, colors[i].r * at.w, 0.03f) << what << " painter " << i;
            EXPECT_NEAR(at.z, colors[i].b * at.w, 0.03f) << what << " painter " << i;
            EXPECT_NEAR(at.y, 0, 0.01f) << what << " painter " << i;
        }
        // Between the two stamps, at the map's far corner, nothing.
        EXPECT_EQ(TexelOf(texels, 64, 63, 0), Vec4(0)) << what;
        while (!scene.Roots().empty()) scene.DestroyImmediate(*scene.Roots().back());
    }
}

class GlPaintedObject : public GlSceneTest {
protected:
    GlPaintedObject() {
        Vorel::Painting::RegisterPaintingTypes();
        SceneLighting& l = Renderer().Lighting();
        l.SunDirection = {0, 0, 1};
        l.SunColor = {0.75f, 0.75f, 0.75f, 1};
        l.SkyAmbient = l.GroundAmbient = {0.25f, 0.25f, 0.25f, 1};
        l.FogEnd = 0;
    }
    AssetDatabase assets{VOREL_ASSET_DIR};
};

TEST_F(GlPaintedObject, ThePaintCoversTheBaseColourWhereItLiesAndNowhereElse) {
    const Rgba base{0.9f, 0.9f, 0.85f, 1}, red{0.9f, 0.1f, 0.15f, 1};
    GameObject& painted = Place(std::shared_ptr<Mesh>(Shapes::Box({2, 2, 2})), {-1.3f, 0, 7}, base);
    painted.SetActive(false);
    painted.AddComponent<MeshCollider>().SetMesh(painted.GetComponent<MeshFilter>()->SharedMesh());
    painted.AddComponent<PaintMapHandler>().Resolution = 128;
    painted.SetActive(true);
    Place(std::shared_ptr<Mesh>(Shapes::Box({2, 2, 2})), {1.3f, 0, 7}, base);  // its unpainted twin
    GameObject& brush = scene.CreateObject("Brush");
    brush.GetTransform().SetPosition({-1.3f, 0, 3});
    auto& painter = brush.AddComponent<Painter>();
    painter.PaintCompute = &dynamic_cast<ComputeShader&>(assets.LoadAsset("shaders/paint.json"));
    painter.Color = red;
    painter.PaintExponent = 120;

    Frame("painted_first");  // the first draw brings the world's maps to this device
    world.Run(10, 1.0f / 60);  // stamps gather to full coverage at the brush's centre
    Image image = Frame("painted");
    // The painted face turned to the sun shows the paint itself; its edge and the twin keep the base.
    auto [px, py] = PixelOf({-1.3f, 0, 6});
    EXPECT_TRUE(Near(image.At(px, py), ToPixel(red), 4)) << Describe(image.At(px, py));
    auto [ex, ey] = PixelOf({-2.1f, 0.8f, 6});
    EXPECT_TRUE(Near(image.At(ex, ey), ToPixel(base), 4)) << Describe(image.At(ex, ey));
    auto [tx, ty] = PixelOf({1.3f, 0, 6});
    EXPECT_TRUE(Near(image.At(tx, ty), ToPixel(base), 4)) << Describe(image.At(tx, ty));
}

}  // namespace
}  // namespace RenderTest
