// The scene renderer on the null device: what it draws of a scene, in which
// order and how batched, what it culls, and what it sends to the GPU and when.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/fx/CameraBrain.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/ImpulseListener.h"
#include "engine/fx/ImpulseSource.h"
#include "engine/fx/VirtualCamera.h"
#include "engine/log/Log.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshTypes.h"
#include "engine/mesh/Shapes.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gpu/NullDevice.h"

using namespace Engine;

namespace {

// Folder the renderer loads its shader files from by name. The missing-file test copies three of
// them from here into a folder of its own.
const std::string c_shaders = std::string(VOREL_ASSET_DIR) + "/shaders";

/// A camera at the origin looking down +Z, and helpers to place meshes before it.
class SceneRendererTest : public ::testing::Test {
protected:
    // The members declared at the end of the class, the renderer included, are built before this
    // body runs, so the component types are registered after the renderer exists but before the
    // first component is added. The readiness check is an EXPECT because a fatal ASSERT cannot be
    // used in a constructor.
    SceneRendererTest() {
        RegisterRenderTypes();
        RegisterMeshTypes();
        RegisterFxTypes();
        GameObject& camera = scene.CreateObject("Camera");
        camera.AddComponent<CameraBrain>();
        world.Step(1.0f / 60);
        EXPECT_TRUE(renderer.IsReady()) << renderer.Error();
    }

    // The scene owns the object, so the returned reference dies with DestroyImmediate. The mesh
    // may be null. An alpha below 1 in the colour puts the object among the transparent ones.
    GameObject& Place(std::shared_ptr<Mesh> mesh, Vec3 at, Rgba color = {1, 1, 1, 1}) {
        GameObject& o = scene.CreateObject("Thing");
        o.GetTransform().SetPosition(at);
        o.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
        // _BaseColor is set even for the default white, so a test that needs a material without
        // that property has to build its object by hand.
        o.AddComponent<Renderer>().GetMaterial().SetColor("_BaseColor", color);
        return o;
    }
    // Clears the recorded draws first, so that MeshDraws afterwards sees this frame alone. The
    // target is taller than it is wide, which makes the view narrow sideways; the x positions in
    // the culling cases depend on that.
    FrameStats Frame() {
        device.ClearRecord();
        return renderer.Draw(world, {360, 640, {}});
    }
    /// The instance colours and positions of a recorded draw, in instance order.
    std::vector<Vec4> InstanceColors(const Gpu::RecordedDraw& draw) const { return Column(draw, 16); }
    std::vector<Vec4> InstancePositions(const Gpu::RecordedDraw& draw) const { return Column(draw, 12); }
    // Reads four floats from each instance record of a draw. A record is 24 floats, and `at`
    // counts floats from its start: 12 is the fourth column of the column-major world matrix, 16
    // the colour. For instance 2 and at = 16 the read starts (2 * 24 + 16) * 4 = 256 bytes past
    // the draw's own offset. The buffer is looked up by handle when this is called, so call it
    // before the next Frame sends a new instance stream.
    std::vector<Vec4> Column(const Gpu::RecordedDraw& draw, int at) const {
        auto bytes = device.BufferContents(draw.Bound.VertexBuffers[1]);
        std::vector<Vec4> out;
        for (int i = 0; i < draw.Instances; ++i) {
            Vec4 v;
            // The source is a plain byte array, so the floats are copied out instead of being read
            // through a cast pointer.
            std::memcpy(&v, bytes.data() + draw.Bound.VertexOffsets[1] + (i * 24 + at) * 4, sizeof v);
            out.push_back(v);
        }
        return out;
    }
    /// The recorded draws of the lit pipelines (the sky and shadows left out).
    std::vector<Gpu::RecordedDraw> MeshDraws() const {
        std::vector<Gpu::RecordedDraw> out;
        for (auto& d : device.Draws())
            if (d.Bound.IndexBuffer && d.Count != 6) out.push_back(d);
        return out;
    }

    // The order of these members matters: scene refers into world and renderer holds on to device,
    // so each must be declared after what it uses. Destruction runs the other way, which ends the
    // renderer while its device still exists.
    World world;
    Scene& scene = world.GetScene();
    Gpu::NullDevice device;
    SceneRenderer renderer{device, c_shaders};
    std::shared_ptr<Mesh> cube = std::shared_ptr<Mesh>(Shapes::Box({1, 1, 1}));
    std::shared_ptr<Mesh> ball = std::shared_ptr<Mesh>(Shapes::Sphere(0.5f, 6, 8));
};

// The groups are placed out of depth order: cubes at z = 20, balls at 8 and 9, the wide box at 30.
// Drawing in creation order would put the cubes first and fail. The wide box is a mesh of its own,
// so it gets a draw with one instance, which does not count as instanced.
TEST_F(SceneRendererTest, RepeatedMeshesShareOneInstancedDrawAndTheNearestGroupGoesFirst) {
    for (int i = 0; i < 5; ++i) Place(cube, {float(i) - 2, 0, 20});
    for (int i = 0; i < 2; ++i) Place(ball, {float(i), 1, 8 + float(i)});
    Place(std::shared_ptr<Mesh>(Shapes::Box({2, 1, 1})), {0, -1, 30});

    FrameStats stats = Frame();
    EXPECT_EQ(stats.Objects, 8);
    EXPECT_EQ(stats.DrawCalls, 4);  // the sky and three looks
    EXPECT_EQ(stats.InstancedDraws, 2);
    EXPECT_EQ(stats.Refusals, 0) << device.LastError();
    auto draws = MeshDraws();
    // Fatal, because the lines below index three draws.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].Instances, 2);  // the balls, nearest
    EXPECT_EQ(draws[1].Instances, 5);
    EXPECT_EQ(draws[2].Instances, 1);
    auto balls = InstancePositions(draws[0]);
    EXPECT_LT(balls[0].z, balls[1].z);  // front to back within the batch too
}

// Placed at z = 10, 30 and 20, with the nearest pane created first, so neither creation order nor
// front-to-back order gives the expected result. Both panes share one draw, where the instance
// order is the blending order, hence the check of colours by instance.
TEST_F(SceneRendererTest, TransparentObjectsComeAfterOpaqueOnesFarthestFirst) {
    Place(cube, {0, 0, 10}, {1, 0, 0, 0.5f});
    Place(cube, {0, 0, 30}, {0, 1, 0, 0.5f});
    Place(cube, {0, 0, 20}, {0, 0, 1, 1});
    Frame();
    auto draws = MeshDraws();
    ASSERT_EQ(draws.size(), 2u);  // the opaque cube, then both panes in one draw
    EXPECT_EQ(InstanceColors(draws[0])[0], Vec4(0, 0, 1, 1));
    auto panes = InstanceColors(draws[1]);
    ASSERT_EQ(panes.size(), 2u);
    EXPECT_EQ(panes[0], Vec4(0, 1, 0, 0.5f));  // the far one first
    EXPECT_EQ(panes[1], Vec4(1, 0, 0, 0.5f));
    EXPECT_NE(draws[0].Pipeline, draws[1].Pipeline);
}

TEST_F(SceneRendererTest, ObjectsOutsideTheViewAreCulled) {
    struct Case {
        const char* Name;
        Vec3 At;
        bool Seen;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 10}, true},
        {"behind the camera", {0, 0, -10}, false},
        {"far to the right", {40, 0, 10}, false},
        {"straddling the left edge", {-3.6f, 0, 10}, true},  // its bounds reach into the view
        {"far below", {0, -60, 10}, false},
        {"past the far plane", {0, 0, 900}, false},
    };
    // Each object is alone in the scene and destroyed before the next case, so the counts are 0 or
    // 1. The draw that remains when it is culled is the sky.
    for (auto& c : cases) {
        GameObject& o = Place(cube, c.At);
        FrameStats stats = Frame();
        EXPECT_EQ(stats.Objects, c.Seen ? 1 : 0) << c.Name;
        EXPECT_EQ(stats.Culled, c.Seen ? 0 : 1) << c.Name;
        EXPECT_EQ(stats.DrawCalls, c.Seen ? 2 : 1) << c.Name;
        scene.DestroyImmediate(o);
    }
}

TEST_F(SceneRendererTest, AMeshIsSentOnceAndAgainOnlyWhenItChanges) {
    GameObject& a = Place(cube, {0, 0, 10});
    Place(cube, {1, 0, 10});
    EXPECT_EQ(Frame().MeshUploads, 1);

    // This counter runs on across frames, so the upload of a single frame is measured as a
    // difference.
    const int buffersBefore = device.Counters().BufferUploads;
    FrameStats quiet = Frame();
    EXPECT_EQ(quiet.MeshUploads, 0);
    EXPECT_EQ(quiet.MeshBytes, 0u);
    EXPECT_EQ(device.Counters().BufferUploads - buffersBefore, 1);  // only the instance stream

    // The edit is made in place and announced with MarkChanged. Both objects share this mesh, yet
    // one upload serves them, and the frame after that sends nothing.
    cube->Positions[0].x -= 0.1f;
    cube->MarkChanged();
    EXPECT_EQ(Frame().MeshUploads, 1);
    EXPECT_EQ(Frame().MeshUploads, 0);

    // A new mesh (as the cutter hands out) is sent; the old one's copy goes with the old mesh.
    std::shared_ptr<Mesh> cut(cube->Clone());
    // The clone has the same contents but is another mesh, so it is sent. The second object still
    // draws the cube, which is why two meshes are cached now.
    a.GetComponent<MeshFilter>()->SetSharedMesh(cut);
    EXPECT_EQ(Frame().MeshUploads, 1);
    EXPECT_EQ(renderer.CachedMeshes(), 2u);
    const size_t live = device.LiveResources();
    scene.DestroyImmediate(a);
    // The clone has two owners, the filter destroyed with its object and this pointer. Both must
    // let go before the mesh dies, and the frame that follows comes before the cache is checked.
    cut.reset();
    Frame();
    EXPECT_EQ(renderer.CachedMeshes(), 1u);
    EXPECT_EQ(device.LiveResources(), live - 2);  // its vertex and index buffers freed
}

TEST_F(SceneRendererTest, WhatIsKeptOfAStillRendererFollowsEveryChangeByTheNextFrame) {
    // Each step changes one thing the renderer keeps from frame to frame (the pose, the
    // parent's pose, the mesh, the material, the place in the scene's order) and says
    // where and in which colour the object must be drawn in the very next frame.
    GameObject& holder = scene.CreateObject("Holder");
    // A mesh of its own, because a later step stretches it and the fixture's cube must keep its
    // shape.
    std::shared_ptr<Mesh> own(cube->Clone());
    GameObject& a = Place(own, {0, 0, 10}, {1, 0, 0, 1});
    a.SetParent(&holder);
    Place(ball, {2, 0, 10}, {0, 1, 0, 1});
    auto shared = std::make_shared<Material>();
    shared->SetColor("_BaseColor", {0.5f, 0.5f, 0.5f, 1});
    struct Step {
        const char* Name;
        std::function<void()> Change;
        bool Seen;
        Vec3 At;
        Vec4 Color;
    };
    // The steps build on each other, so their order matters. Moving the parent by (1, 0, 0)
    // carries the object from (0, 1, 12) to (1, 1, 12). SetPosition works in world space: the last
    // step expects (0, 0, 10) although the parent still stands at (1, 0, 0).
    const Step steps[] = {
        {"nothing", [] {}, true, {0, 0, 10}, {1, 0, 0, 1}},
        {"moved", [&] { a.GetTransform().SetPosition({0, 1, 12}); }, true, {0, 1, 12}, {1, 0, 0, 1}},
        {"its parent moved", [&] { holder.GetTransform().SetPosition({1, 0, 0}); }, true, {1, 1, 12}, {1, 0, 0, 1}},
        {"recoloured", [&] { a.GetComponent<Renderer>()->GetMaterial().SetColor("_BaseColor", {0, 0, 1, 1}); },
         true, {1, 1, 12}, {0, 0, 1, 1}},
        {"an object now walked before it",
         [&] { scene.CreateObject("Before").SetSiblingIndex(0); Place(cube, {-1, 0, 10}).SetSiblingIndex(0); },
         true, {1, 1, 12}, {0, 0, 1, 1}},
        {"moved out of the view", [&] { a.GetTransform().SetPosition({-40, 0, 10}); }, false, {}, {}},
        {"its mesh grown back into the view",
         [&] {
             // Widens the mesh around an origin that stays at x = -40, so the bounds reach the
             // view while the expected position, taken from the matrix, does not change. Bounds
             // kept from before the edit would leave the object culled.
             for (Vec3& p : own->Positions) p.x *= 80;
             own->MarkChanged();
         },
         true, {-40, 0, 10}, {0, 0, 1, 1}},
        {"moved back", [&] { a.GetTransform().SetPosition({0, 0, 10}); }, true, {0, 0, 10}, {0, 0, 1, 1}},
    };
    for (const Step& step : steps) {
        step.Change();
        Frame();
        bool found = false;
        for (const auto& draw : MeshDraws()) {
            auto positions = InstancePositions(draw);
            auto colors = InstanceColors(draw);
            for (size_t i = 0; i < positions.size(); ++i) {
                // The object is recognised by elimination: the ball is green and the added cube
                // white. A step must therefore not give it either colour.
                if (colors[i] == Vec4(0, 1, 0, 1) || colors[i] == Vec4(1, 1, 1, 1)) continue;  // the others
                found = true;
                EXPECT_NEAR(glm::distance(Vec3(positions[i]), step.At), 0, 1e-4f) << step.Name;
                EXPECT_EQ(colors[i], step.Color) << step.Name;
            }
        }
        EXPECT_EQ(found, step.Seen) << step.Name;
    }
    // A shared material changed in place reaches every renderer that draws it.
    GameObject& b = scene.CreateObject("Shared");
    b.GetTransform().SetPosition({0, -1, 10});
    b.AddComponent<MeshFilter>().SetSharedMesh(cube);
    // SharedMaterial is a raw pointer, so the material has to outlive the frames that draw it.
    b.AddComponent<Renderer>().SharedMaterial = shared.get();
    // Draws once with the grey colour, so that the renderer has something kept from before when
    // the colour changes.
    Frame();
    shared->SetColor("_BaseColor", {0.25f, 0.5f, 0.75f, 1});
    Frame();
    bool seen = false;
    for (const auto& draw : MeshDraws())
        for (const Vec4& color : InstanceColors(draw)) seen = seen || color == Vec4(0.25f, 0.5f, 0.75f, 1);
    EXPECT_TRUE(seen);
}

// Four ways of having nothing to draw: a disabled renderer, an inactive object, a filter without a
// mesh and a mesh without vertices. The one draw call left is the sky.
TEST_F(SceneRendererTest, OnlyEnabledRenderersOfActiveObjectsWithAMeshAreDrawn) {
    Place(cube, {0, 0, 10}).GetComponent<Renderer>()->SetEnabled(false);
    Place(cube, {1, 0, 10}).SetActive(false);
    Place(nullptr, {2, 0, 10});
    Place(std::make_shared<Mesh>(), {3, 0, 10});
    FrameStats stats = Frame();
    EXPECT_EQ(stats.Objects, 0);
    EXPECT_EQ(stats.DrawCalls, 1);
    EXPECT_EQ(stats.Refusals, 0) << device.LastError();
}

TEST_F(SceneRendererTest, TheColourComesFromTheMaterialByTheGamesNames) {
    struct Case {
        const char* Name;
        std::function<void(Material&)> Set;
        Vec4 Color;
    };
    // The last case mixes a quarter of the paint into the base: red 1 * 0.75 = 0.75 and blue 1 *
    // 0.25 = 0.25. These values are exact in binary, so comparing for equality works.
    const Case cases[] = {
        {"no properties: white", [](Material&) {}, {1, 1, 1, 1}},
        {"_Color alone", [](Material& m) { m.SetColor("_Color", {0, 1, 0, 1}); }, {0, 1, 0, 1}},
        {"_BaseColor before _Color",
         [](Material& m) {
             m.SetColor("_Color", {0, 1, 0, 1});
             m.SetColor("_BaseColor", {1, 0, 0, 1});
         },
         {1, 0, 0, 1}},
        {"painted a quarter of the way",
         [](Material& m) {
             m.SetColor("_BaseColor", {1, 0, 0, 1});
             m.SetColor("_PaintColor", {0, 0, 1, 1});
             m.SetFloat("_LerpColor", 0.25f);
         },
         {0.75f, 0, 0.25f, 1}},
    };
    for (auto& c : cases) {
        GameObject& o = scene.CreateObject("Thing");
        o.GetTransform().SetPosition({0, 0, 10});
        o.AddComponent<MeshFilter>().SetSharedMesh(cube);
        c.Set(o.AddComponent<Renderer>().GetMaterial());
        Frame();
        auto draws = MeshDraws();
        ASSERT_EQ(draws.size(), 1u) << c.Name;
        EXPECT_EQ(InstanceColors(draws[0])[0], c.Color) << c.Name;
        scene.DestroyImmediate(o);
    }
}

TEST_F(SceneRendererTest, TheViewIsTheBrainsVirtualCameraWithTheShakeOnTop) {
    GameObject& view = scene.CreateObject("View");
    view.AddComponent<VirtualCamera>();
    view.GetTransform().SetPosition({1, 2, -3});
    auto* brain = scene.FindObjectOfType<CameraBrain>();
    auto& listener = brain->Owner().AddComponent<ImpulseListener>();
    Place(cube, {1, 2, 5});
    // Reads the camera position back from floats 16 to 18 of the draw's uniforms. It needs exactly
    // one mesh in view; with none it reports a failure and returns zero instead of indexing an
    // empty list.
    auto cameraOfLastDraw = [&] {
        auto draws = MeshDraws();
        EXPECT_EQ(draws.size(), 1u);
        return draws.empty() ? Vec3(0) : Vec3(draws[0].Uniforms[16], draws[0].Uniforms[17], draws[0].Uniforms[18]);
    };
    // The step lets the brain take up the new virtual camera before the frame is drawn.
    world.Step(1.0f / 60);
    Frame();
    EXPECT_EQ(cameraOfLastDraw(), Vec3(1, 2, -3));

    auto& source = view.AddComponent<ImpulseSource>();
    source.Velocity = {0, 0.5f, 0};
    source.GenerateImpulse();
    world.Step(1.0f / 60);
    // Read after the step and before the frame, with no step in between, so the frame must show
    // this same offset. The length check below keeps a shake of zero from passing unnoticed.
    const Vec3 shake = listener.Offset();
    ASSERT_GT(glm::length(shake), 0.01f);
    Frame();
    const Vec3 shown = cameraOfLastDraw();
    EXPECT_NEAR(glm::distance(shown, Vec3(1, 2, -3) + shake), 0, 1e-5f);
}

TEST_F(SceneRendererTest, AMissingShaderFileIsNamedAndNothingIsDrawn) {
    auto folder = std::filesystem::temp_directory_path() / "vorel-no-sky";
    std::filesystem::create_directories(folder);
    // Leaves out sky.frag alone, so the error has to name that file. Overwriting lets the test run
    // again over a folder left behind earlier.
    for (const char* name : {"lit.vert", "lit.frag", "sky.vert"})
        std::filesystem::copy_file(c_shaders + "/" + name, folder / name,
                                   std::filesystem::copy_options::overwrite_existing);
    // Must exist before the renderer is built, since the error is logged during construction.
    LogCapture log;
    Gpu::NullDevice other;
    SceneRenderer broken(other, folder.string());
    EXPECT_FALSE(broken.IsReady());
    EXPECT_NE(broken.Error().find((folder / "sky.frag").string()), std::string::npos) << broken.Error();
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"renderer: " + broken.Error()});
    Place(cube, {0, 0, 10});
    // With a mesh in view not even the sky is drawn, and the device's own counter confirms it.
    EXPECT_EQ(broken.Draw(world, {100, 100, {}}).DrawCalls, 0);
    EXPECT_EQ(other.Counters().Draws, 0);
    std::filesystem::remove_all(folder);
}

}  // namespace
