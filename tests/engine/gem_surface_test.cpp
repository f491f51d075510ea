// The gem's own material on the null device: drawn alone with its block while
// everything else stays instanced, what the block carries of the cut planes, and
// the textures that finished cuts name.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/fx/CameraBrain.h"
#include "engine/fx/FxTypes.h"
#include "engine/log/Log.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshTypes.h"
#include "engine/mesh/Shapes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/CutNormalMap.h"
#include "engine/render/GemSurface.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gpu/NullDevice.h"

using namespace Engine;

namespace {

const std::string c_shaders = std::string(VOREL_ASSET_DIR) + "/shaders";

// Where the parts of the block sit, in GemSurface::Uniforms' order.
constexpr int c_glowAt = 20, c_polishAt = 21, c_widthsAt = 27, c_countAt = 29, c_designedAt = 30, c_liveAt = 70;

Vec4 At(const std::vector<float>& block, int at) { return {block[at], block[at + 1], block[at + 2], block[at + 3]}; }

/// Ten entries as the game writes them: `used` first, the rest unused.
void SetPlanes(Material& m, const char* name, std::vector<Vec4> used, Vec4 unused) {
    used.resize(10, unused);
    m.SetVectorArray(name, used);
}

TEST(GemSurface, TheBlockCarriesThePlanesInUseAsNormalAndDistanceAndNoMore) {
    Material m;
    m.SetFloat("_Emission", 0.7f);
    m.SetFloat("_tLineThickness", 0.02f);
    m.SetFloat("_LineThickness", 0.03f);
    // Marker 1 is gone (its entry left unused); marker 2 has no live place yet.
    SetPlanes(m, "_planePositions", {{2, 0, 5, 0}, {0, 0, 0, 0}, {0, 3, 0, 0}}, {0, 0, 0, 0});
    SetPlanes(m, "_planeNormals", {{2, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}}, {0, 0, 1, 0});
    SetPlanes(m, "_cutPlanePositions", {{2.5f, 0, 5, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, {0, 0, 0, 0});
    std::vector<float> block;
    GemSurface::Pack(m, {}, block);
    ASSERT_EQ(int(block.size()), GemSurface::Floats());
    EXPECT_FLOAT_EQ(block[c_glowAt], 0.7f);
    EXPECT_FLOAT_EQ(block[c_polishAt], 0);
    EXPECT_FLOAT_EQ(block[c_widthsAt], 0.02f);
    EXPECT_FLOAT_EQ(block[c_widthsAt + 1], 0.03f);
    EXPECT_FLOAT_EQ(block[c_countAt], 2);
    EXPECT_EQ(At(block, c_designedAt), Vec4(1, 0, 0, 2));  // the normal made unit
    EXPECT_EQ(At(block, c_designedAt + 4), Vec4(0, 1, 0, 3));
    EXPECT_EQ(At(block, c_liveAt), Vec4(1, 0, 0, 2.5f));
    // No live place: a plane so far off that no point of a gem is near it.
    EXPECT_EQ(Vec3(At(block, c_liveAt + 4)), Vec3(0));
    EXPECT_GT(At(block, c_liveAt + 4).w, 1e5f);
    // A stone drawn lifted by an animator's move carries its planes up with it.
    GemSurface::Pose lifted;
    lifted.Moved = glm::translate(Mat4(1), Vec3(0, 0.5f, 0));
    std::vector<float> moved;
    GemSurface::Pack(m, lifted, moved);
    EXPECT_EQ(At(moved, c_designedAt + 4), Vec4(0, 1, 0, 3.5f));
    EXPECT_EQ(At(moved, c_designedAt), Vec4(1, 0, 0, 2));
    // A material the cut never reached draws no lines.
    std::vector<float> plain;
    GemSurface::Pack(Material{}, {}, plain);
    EXPECT_FLOAT_EQ(plain[c_countAt], 0);
    EXPECT_FLOAT_EQ(plain[c_widthsAt], 0);
}

class GemDrawTest : public ::testing::Test {
protected:
    GemDrawTest() {
        RegisterRenderTypes();
        RegisterMeshTypes();
        RegisterFxTypes();
        RegisterPhysicsTypes();
        scene.CreateObject("Camera").AddComponent<CameraBrain>();
        world.Step(1.0f / 60);
        EXPECT_TRUE(renderer.IsReady()) << renderer.Error();
    }
    Material& Place(std::shared_ptr<Mesh> mesh, Vec3 at, const char* shader = "", GameObject** placed = nullptr) {
        GameObject& o = scene.CreateObject("Thing");
        if (placed) *placed = &o;
        o.GetTransform().SetPosition(at);
        o.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
        Material& m = o.AddComponent<Renderer>().GetMaterial();
        m.Shader = shader;
        m.SetColor("_BaseColor", {0.2f, 0.4f, 0.9f, 1});
        return m;
    }

    World world;
    Scene& scene = world.GetScene();
    Gpu::NullDevice device;
    SceneRenderer renderer{device, c_shaders};
};

TEST_F(GemDrawTest, AGemWithAMaterialOfItsOwnIsDrawnAloneWithItsBlockAndTheRestStaysInstanced) {
    auto cube = std::shared_ptr<Mesh>(Shapes::Box({1, 1, 1}));
    auto stone = std::shared_ptr<Mesh>(Shapes::Gem(GemCut::Octa));
    for (int i = 0; i < 4; ++i) Place(cube, {float(i) - 2, -2, 12});
    Material& lined = Place(stone, {-1, 0, 8}, "gem");
    lined.SetFloat("_Emission", 0.5f);
    lined.SetFloat("_tLineThickness", 0.02f);
    SetPlanes(lined, "_planePositions", {{-1, 0, 8, 0}}, {0, 0, 0, 0});
    SetPlanes(lined, "_planeNormals", {{1, 0, 0, 0}}, {0, 0, 1, 0});
    Material& polished = Place(stone, {1, 0, 8}, "gem");
    polished.SetFloat("_Emission", 1);
    polished.SetTexture("_NormalMap", "cut_pear_normals");
    // A piece the cutter dropped: drawn as a gem, but it casts no glow.
    // Stones with nothing of their own, as the carat pickups: one instanced draw.
    for (int i = 0; i < 2; ++i) Place(stone, {float(i) * 2 - 1, -1, 9}, "gem");
    GameObject* falling = nullptr;
    Place(stone, {0, 1, 8}, "gem", &falling).SetFloat("_Emission", 1);
    falling->AddComponent<RigidBody>().IsKinematic = false;

    device.ClearRecord();
    FrameStats stats = renderer.Draw(world, {360, 640, {}});
    EXPECT_EQ(stats.Refusals, 0) << device.LastError();
    // The sky, the cubes in one draw, each of the three stones alone, the plain ones
    // together, one draw of glows.
    EXPECT_EQ(stats.DrawCalls, 7);
    int stones = 0, glows = 0, plain = 0;
    std::vector<float> blockLined, blockPolished;
    for (auto& d : device.Draws()) {
        if (d.Count == 6 && d.Uniforms.size() == 16 + 9 + 1) {
            ++glows;
            EXPECT_EQ(d.Instances, 2);  // the two that are not falling
            continue;
        }
        if (d.Uniforms.size() <= size_t(GemSurface::Floats())) continue;
        EXPECT_TRUE(d.Bound.Textures[0]) << "a gem's sampler is always bound";
        std::vector<float> block(d.Uniforms.end() - GemSurface::Floats(), d.Uniforms.end());
        if (d.Instances > 1) {
            ++plain;
            EXPECT_EQ(d.Instances, 2);
            EXPECT_FLOAT_EQ(block[c_countAt], 0);
            EXPECT_FLOAT_EQ(block[c_polishAt], 0);
            continue;
        }
        ++stones;
        if (block[c_countAt] == 1) blockLined = block;
        if (block[c_polishAt] == 1) blockPolished = block;
    }
    EXPECT_EQ(stones, 3);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(glows, 1);
    ASSERT_FALSE(blockLined.empty());
    EXPECT_EQ(At(blockLined, c_designedAt), Vec4(1, 0, 0, -1));
    EXPECT_FLOAT_EQ(blockLined[c_polishAt], 0);
    ASSERT_FALSE(blockPolished.empty());
    EXPECT_FLOAT_EQ(blockPolished[c_glowAt], 1);
}

TEST(TextureCache, ACutsNormalMapIsMadeOnceByNameAndAnUnknownNameIsSaidOnce) {
    Gpu::NullDevice device;
    TextureCache cache(device);
    LogCapture log;
    const Gpu::TextureId square = cache.Get("cut_square_normals");
    EXPECT_TRUE(square);
    EXPECT_EQ(cache.Get("cut_square_normals"), square);
    EXPECT_NE(cache.Get("cut_tri_normals"), square);
    EXPECT_EQ(device.Counters().TextureUploads, 2u);
    EXPECT_FALSE(cache.Get(""));
    EXPECT_FALSE(cache.Get("cut_squares_normals"));
    EXPECT_FALSE(cache.Get("cut_squares_normals"));
    auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cut_squares_normals"), std::string::npos) << errors[0];
}

TEST(CutNormalMap, EveryCutHasAMapWhoseTexelsHoldTheNearestFacetOfItsPattern) {
    // The projection returns each direction it is given, poles and the girdle included.
    for (Vec3 d : {Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0.3f, -0.8f, -0.5f), Vec3(-0.6f, 0.1f, 0.7f)}) {
        d = glm::normalize(d);
        EXPECT_NEAR(glm::distance(CutNormalMap::Decode(CutNormalMap::Encode(d)), d), 0, 1e-5f);
    }
    std::vector<std::vector<uint8_t>> maps;
    for (auto& [cut, name] : EnumNames<GemCut>::Values) {
        std::string lower(name);
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        ASSERT_EQ(CutNormalMap::CutOfName("cut_" + lower + "_normals"), cut) << name;
        auto map = CutNormalMap::Make(cut);
        ASSERT_EQ(map.size(), size_t(CutNormalMap::c_size) * CutNormalMap::c_size * 4);
        // Straight up is the table: its texel faces up.
        const Vec2 uv = CutNormalMap::Encode({0, 1, 0}) * float(CutNormalMap::c_size);
        const uint8_t* top = &map[(size_t(uv.y) * CutNormalMap::c_size + size_t(uv.x)) * 4];
        EXPECT_NEAR(top[1], 255, 1) << name;
        EXPECT_GT(CutNormalMap::Facets(cut).size(), 20u) << name;
        maps.push_back(std::move(map));
    }
    for (size_t i = 1; i < maps.size(); ++i) EXPECT_NE(maps[i], maps[0]) << "each cut its own pattern";
}

}  // namespace
