// The paint map and the painter on the null device: the maps a handler makes and
// frees, and what a painter asks the GPU for each frame (the stamp's parameters,
// its map and its group counts), or that it asks nothing. The pixels themselves
// are checked on GL in tests/render.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "Painting/PaintMap.h"
#include "Painting/PaintMapHandler.h"
#include "Painting/Painter.h"
#include "Painting/PaintingTypes.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshTypes.h"
#include "engine/mesh/Shapes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ComputeShader.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/template/AssetDatabase.h"

namespace {

using namespace Vorel;
using Engine::GameObject;
using Engine::Graphics;
using Engine::RenderTexture;
using Engine::RenderTextureFormat;
using Engine::Vec3;
using Painting::Painter;
using Painting::PaintMap;
using Painting::PaintMapHandler;

const Engine::Rgba c_pink{1, 0.4f, 0.7f, 0.8f};

class PaintMapTest : public Testing::GameFixture {
protected:
    // Document types are registered before any test can load a document, and the shader folder is
    // set before the paint shader is loaded, so the null device already knows where to find its
    // program.
    PaintMapTest() {
        Engine::RegisterRenderTypes();
        Engine::RegisterMeshTypes();
        Engine::RegisterPhysicsTypes();
        Painting::RegisterPaintingTypes();
        // With the shader folder, the null device gets the paint program and checks every run of it.
        graphics.SetShaderFolder(std::string(VOREL_ASSET_DIR) + "/shaders");
        // The cast is to a reference, so an asset of another type throws here in the setup instead
        // of leaving a null shader for the tests to trip over.
        paint = &dynamic_cast<Engine::ComputeShader&>(assets.LoadAsset("shaders/paint.json"));
    }

    /// A 4 x 4 panel at z = 10 facing the painters, with a handler of `resolution`.
    GameObject& Canvas(int resolution, Vec3 at = {0, 0, 10}) {
        GameObject& canvas = scene.CreateObject("Canvas");
        // The object stays switched off while it is put together, so the handler starts with the
        // mesh, the renderer and its Resolution in place. Setting Resolution after the switch-on
        // would be too late for the size of the maps.
        canvas.SetActive(false);
        canvas.GetTransform().SetPosition(at);
        auto& filter = canvas.AddComponent<Engine::MeshFilter>();
        filter.SetSharedMesh(std::shared_ptr<Engine::Mesh>(Engine::Shapes::Box({4, 4, 0.2f})));
        // The collider takes the very mesh that is drawn, so the map coordinates of a ray hit
        // belong to the same surface. The box is 0.2 thick, which puts its near face at z = 9.9
        // for the default position.
        canvas.AddComponent<Engine::MeshCollider>().SetMesh(filter.SharedMesh());
        // Canvases of one test all start from this one material, which is why a handler must not
        // write its map into it.
        canvas.AddComponent<Engine::Renderer>().SharedMaterial = &shared;
        canvas.AddComponent<PaintMapHandler>().Resolution = resolution;
        canvas.SetActive(true);
        return canvas;
    }

    /// A painter at `at` looking along +z (or `forward`).
    Painter& Brush(Vec3 at, Engine::Rgba color = c_pink, Vec3 forward = {0, 0, 1}) {
        GameObject& o = scene.CreateObject("Painter");
        o.GetTransform().SetPosition(at);
        // The look rotation needs a unit direction that is not parallel to the up vector, so
        // `forward` may have any length but must not point straight up or down.
        o.GetTransform().SetRotation(glm::quatLookAtLH(glm::normalize(forward), Vec3(0, 1, 0)));
        auto& painter = o.AddComponent<Painter>();
        painter.PaintCompute = paint;
        painter.Color = color;
        painter.PaintExponent = 30;
        return painter;
    }

    /// Where the ray from `at` along +z meets the paint map, as the physics reports it.
    Engine::Vec2 HitUv(Vec3 at) {
        Engine::RaycastHit hit;
        // A miss is recorded as a failure but does not stop the helper, which then returns the
        // coordinates of an untouched hit. Callers check the range themselves before they rely on
        // the result.
        EXPECT_TRUE(Engine::Physics::Raycast(at, {0, 0, 1}, hit));
        return hit.TextureCoord2;
    }

    // The list holds the requests of the latest frame and not a running total: one resting painter
    // leaves one entry after each frame. Read what you need from an entry before running another
    // frame.
    const std::vector<Graphics::DispatchRecord>& Stamps() { return graphics.Dispatches(); }

    Engine::AssetDatabase assets{VOREL_ASSET_DIR};
    Engine::ComputeShader* paint = nullptr;
    Engine::Material shared;
    // Declared before the device, which is initialised from it; members are initialised in the
    // order of their declaration.
    Graphics& graphics = world.Get<Graphics>();
    Engine::Gpu::NullDevice& device = graphics.OwnDevice();
};

TEST_F(PaintMapTest, AHandlerMakesBothMapsBindsTheColourMapToItsOwnMaterialAndReleasesBothWithItsObject) {
    // Counted before the canvas exists, because the device may already hold other resources. Only
    // the difference of two belongs to the handler.
    const size_t before = device.LiveResources();
    GameObject& canvas = Canvas(64);
    auto& handler = Testing::ComponentOf<PaintMapHandler>(canvas);
    struct Map {
        const char* Name;
        RenderTexture* Texture;
        RenderTextureFormat Format;
    };
    for (const Map& m : {Map{"colour", handler.ColorMap.get(), RenderTextureFormat::ARGBHalf},
                         Map{"mud", handler.MudMap.get(), RenderTextureFormat::RHalf}}) {
        ASSERT_NE(m.Texture, nullptr) << m.Name;
        EXPECT_EQ(m.Texture->Width(), 64) << m.Name;
        EXPECT_EQ(m.Texture->Height(), 64) << m.Name;
        EXPECT_EQ(m.Texture->Depth(), 0) << m.Name;
        EXPECT_EQ(m.Texture->Format(), m.Format) << m.Name;
        EXPECT_TRUE(m.Texture->EnableRandomWrite) << m.Name;
        ASSERT_TRUE(m.Texture->IsCreated()) << m.Name;
        // Only a live float storage texture of the device reads back, at its size.
        std::vector<float> texels;
        EXPECT_TRUE(device.ReadTexture(m.Texture->DeviceTexture(), texels)) << m.Name << ": " << device.LastError();
        // The read gives four floats per texel for both formats, even the one-channel mud map: 64
        // * 64 * 4 = 16384.
        EXPECT_EQ(texels.size(), 64u * 64u * 4u) << m.Name;
    }
    EXPECT_EQ(device.LiveResources(), before + 2);
    EXPECT_EQ(graphics.LiveTextures(), 2u);

    // The colour map goes to the object's own material, under its name only.
    auto& renderer = Testing::ComponentOf<Engine::Renderer>(canvas);
    ASSERT_TRUE(renderer.HasOwnMaterial());
    EXPECT_EQ(renderer.GetMaterial().GetRenderTexture(PaintMap::ColorMap), handler.ColorMap.get());
    EXPECT_EQ(renderer.GetMaterial().GetRenderTexture(PaintMap::MudMap), nullptr);
    // A map in the shared material would show up on every other object drawn with it.
    EXPECT_EQ(shared.GetRenderTexture(PaintMap::ColorMap), nullptr);

    // The ids are copied first, since the handler and its textures can no longer be asked for them
    // once the object is gone.
    const Engine::ObjectId colorId = handler.ColorMap->Id(), mudId = handler.MudMap->Id();
    scene.Destroy(canvas);
    Frames(1);
    EXPECT_FALSE(Engine::Object::IsAlive(colorId));
    EXPECT_FALSE(Engine::Object::IsAlive(mudId));
    EXPECT_EQ(graphics.LiveTextures(), 0u);
    EXPECT_EQ(device.LiveResources(), before);
}

TEST_F(PaintMapTest, AllocateBufferTakesItsFormatFromTheComponentCountAndZeroSizesFromResolution) {
    auto& handler = Testing::ComponentOf<PaintMapHandler>(Canvas(32));
    struct Case {
        int Components, Width, Height;
        RenderTextureFormat Format;
        int ExpectWidth, ExpectHeight;
    };
    // Width and height fall back separately: with 16 and 0 the width stays 16 and the height
    // becomes the handler's 32. Three components get the four-channel format, and so does a count
    // of zero.
    const Case cases[] = {
        {1, 0, 0, RenderTextureFormat::RHalf, 32, 32},    {2, 16, 0, RenderTextureFormat::RGHalf, 16, 32},
        {3, 0, 8, RenderTextureFormat::ARGBHalf, 32, 8},  {4, 5, 7, RenderTextureFormat::ARGBHalf, 5, 7},
        {0, 0, 0, RenderTextureFormat::ARGBHalf, 32, 32},
    };
    for (const Case& c : cases) {
        const std::string what = "components " + std::to_string(c.Components);
        std::unique_ptr<RenderTexture> texture = handler.AllocateBuffer(c.Components, c.Width, c.Height);
        EXPECT_EQ(texture->Format(), c.Format) << what;
        EXPECT_EQ(texture->Width(), c.ExpectWidth) << what;
        EXPECT_EQ(texture->Height(), c.ExpectHeight) << what;
        EXPECT_TRUE(texture->IsCreated() && texture->EnableRandomWrite && texture->Depth() == 0) << what;
    }
    // The caller owned each, and each went with its owner.
    EXPECT_EQ(graphics.LiveTextures(), 2u);
}

TEST_F(PaintMapTest, APainterStampsItsColourWhereItsRayMeetsTheMapWithWholeGroupsOfEightTexels) {
    struct Case {
        int Resolution;
        int Groups;
    };
    // The group count is the resolution divided by eight, rounded down: 100 / 8 gives 12 groups,
    // which cover 96 texels a side, and 15 gives 1. Resolution 7 gives 0, the case where a request
    // is made but no work follows.
    for (const Case c : {Case{100, 12}, Case{64, 8}, Case{8, 1}, Case{15, 1}, Case{7, 0}}) {
        const std::string what = "resolution " + std::to_string(c.Resolution);
        GameObject& canvas = Canvas(c.Resolution);
        Painter& painter = Brush({0.7f, -0.4f, 0});
        const Engine::Vec2 uv = HitUv({0.7f, -0.4f, 0});
        ASSERT_TRUE(uv.x > 0 && uv.x < 1 && uv.y > 0 && uv.y < 1) << what;
        // A copy, not a reference, so it keeps the totals from before the frame and the later
        // differences count that frame alone.
        const auto counters = device.Counters();
        Frames(1);
        // One request is expected even for zero groups: this list records what the painter asked
        // for, while the device counters below tell what was run.
        ASSERT_EQ(Stamps().size(), 1u) << what;
        const auto& stamp = Stamps()[0];
        EXPECT_EQ(stamp.Shader, "paint") << what;
        EXPECT_EQ(stamp.Groups, (std::array<int, 3>{c.Groups, c.Groups, 1})) << what;
        // Colour, then the hit's map coordinates, two zeros and the exponent as the ninth float.
        // The exact comparison relies on the painter casting the same ray as HitUv did.
        const std::vector<float> block{c_pink.r, c_pink.g, c_pink.b, c_pink.a, uv.x, uv.y, 0, 0, 30};
        EXPECT_EQ(stamp.Uniforms, block) << what;
        EXPECT_EQ(stamp.Textures,
                  std::vector<Engine::ObjectId>{Testing::ComponentOf<PaintMapHandler>(canvas).ColorMap->Id()})
            << what;
        // Below eight texels a side there is no whole group: the device runs nothing.
        EXPECT_EQ(device.Counters().Dispatches - counters.Dispatches, c.Groups ? 1 : 0) << what;
        // Groups are counted over both axes, so resolution 100 adds 12 * 12 = 144.
        EXPECT_EQ(device.Counters().Groups - counters.Groups, long(c.Groups) * c.Groups) << what;
        EXPECT_EQ(device.Counters().Refusals, 0) << what << ": " << device.LastError();
        // Once a frame, for as long as it rests there.
        Frames(1);
        EXPECT_EQ(Stamps().size(), 1u) << what;
        // Both go at once, or the next case's ray could meet this canvas and this painter would
        // add a second stamp.
        scene.DestroyImmediate(canvas);
        scene.DestroyImmediate(painter.Owner());
    }
}

TEST_F(PaintMapTest, APainterThatMeetsNoHandlerAsksNothingOfTheDevice) {
    GameObject& canvas = Canvas(64);
    // The canvas lies at z = 10 and this painter looks along -z, so the canvas is behind it.
    auto away = [&] { Brush({0, 0, 0}, c_pink, {0, 0, -1}); };
    auto plainBox = [&] {
        GameObject& wall = scene.CreateObject("Wall");
        // The wall's near face at z = 4.9 comes before the canvas's at 9.9. The nearest hit
        // decides, so the handler behind the wall must not be painted through it.
        wall.GetTransform().SetPosition({0, 0, 5});
        wall.AddComponent<Engine::BoxCollider>().Size = {4, 4, 0.2f};
        Brush({0, 0, 0});
    };
    // The hit names the body's transform, and the body's object has no handler.
    auto handlerBelowABody = [&] {
        canvas.GetTransform().SetPosition({0, 0, 20});
        GameObject& rig = scene.CreateObject("Rig");
        rig.AddComponent<Engine::RigidBody>().IsKinematic = true;
        canvas.SetParent(&rig);
        Brush({0, 0, 0});
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"ray into empty space", away}, {"a collider without a handler", plainBox},
        {"a handler under a rigid body", handlerBelowABody}};
    // Cases build on one another in the same scene: painters made earlier keep running and must
    // stay silent in the later cases too.
    for (auto& [what, build] : cases) {
        build();
        const auto counters = device.Counters();
        Frames(2);
        EXPECT_TRUE(Stamps().empty()) << what;
        // The counters span both frames, while the list of stamps shows only the second, so a
        // stamp in the first frame would be caught here.
        EXPECT_EQ(device.Counters().Dispatches, counters.Dispatches) << what;
        EXPECT_EQ(device.Counters().Passes, counters.Passes) << what;
    }
}

TEST_F(PaintMapTest, ARaySeesPastTheIgnoreRaycastLayerAndTwoPaintersShareOneMapInAFrame) {
    GameObject& canvas = Canvas(64);
    GameObject& veil = scene.CreateObject("Veil");
    veil.Layer = Engine::Physics::c_ignoreRaycastLayer;
    veil.GetTransform().SetPosition({0, 0, 5});
    // Wide enough to stand in front of both painters' rays, so only its layer lets them reach the
    // canvas.
    veil.AddComponent<Engine::BoxCollider>().Size = {10, 10, 0.2f};
    Brush({-1, 0, 0}, c_pink);
    Brush({1, 1, 0}, {0.2f, 0.6f, 1, 1});
    Frames(1);
    ASSERT_EQ(Stamps().size(), 2u);
    const Engine::ObjectId map = Testing::ComponentOf<PaintMapHandler>(canvas).ColorMap->Id();
    EXPECT_EQ(Stamps()[0].Textures, std::vector<Engine::ObjectId>{map});
    EXPECT_EQ(Stamps()[1].Textures, std::vector<Engine::ObjectId>{map});
    // The painters differ in colour and in place, so equal parameters would mean that one stamp
    // had overwritten the other's.
    EXPECT_NE(Stamps()[0].Uniforms, Stamps()[1].Uniforms);
    ASSERT_EQ(device.Dispatches().size(), 2u);
    // Compared on the device as well, since two requests naming one map could still be bound to
    // different textures.
    EXPECT_EQ(device.Dispatches()[0].Images[0], device.Dispatches()[1].Images[0]);
    EXPECT_EQ(device.Dispatches()[0].Images[0], Testing::ComponentOf<PaintMapHandler>(canvas).ColorMap->DeviceTexture());
}

TEST_F(PaintMapTest, WithoutComputeAStampIsOnePassDrawnIntoTheMap) {
    device.SetComputeSupport(false);
    Canvas(64);
    Brush({0, 0, 0});
    const auto counters = device.Counters();
    Frames(1);
    EXPECT_EQ(device.Counters().Dispatches, counters.Dispatches);
    EXPECT_EQ(device.Counters().Passes - counters.Passes, 1);
    EXPECT_EQ(device.Counters().Draws - counters.Draws, 1);
    EXPECT_EQ(device.Counters().Refusals, 0) << device.LastError();
    // A map too small for a whole group gets no pass either.
    scene.DestroyImmediate(*scene.Find("Canvas"));
    Canvas(6);
    // Measured against the same starting count as before, so a total still at one means that the
    // 6-texel map, with 6 / 8 = 0 groups, added no pass.
    Frames(1);
    EXPECT_EQ(device.Counters().Passes - counters.Passes, 1);
}

TEST_F(PaintMapTest, DocumentsNameTheHandlerAndThePainterByTheirFields) {
    GameObject& o = Load(Engine::Json::parse(R"({"name": "Easel", "components": [
        {"type": "PaintMapHandler", "fields": {"Resolution": 128}},
        {"type": "Painter", "fields": {"Color": "#ff804080", "PaintExponent": 12.5}}]})"),
                         "easel.json");
    EXPECT_EQ(Testing::ComponentOf<PaintMapHandler>(o).Resolution, 128);
    // A width of 128 shows that the fields were read before the maps were made. The easel has no
    // renderer, and its maps are made all the same.
    EXPECT_EQ(Testing::ComponentOf<PaintMapHandler>(o).ColorMap->Width(), 128);
    auto& painter = Testing::ComponentOf<Painter>(o);
    // The digits run red, green, blue, alpha: 80 is 128 / 255, about 0.502, and 40 is 64 / 255,
    // about 0.251. The exponent 12.5 is exact in binary, so it needs no tolerance.
    Testing::ExpectNear(painter.Color, {1, 0x80 / 255.0f, 0x40 / 255.0f, 0x80 / 255.0f}, 1e-6f, "Color");
    EXPECT_EQ(painter.PaintExponent, 12.5f);
}

}  // namespace
