#pragma once
// An offscreen GL ES context, the GL device on it, a scene renderer and a world
// with a camera, so that a test places objects, draws one frame and reads the
// pixels back. Every picture is also written as a PNG beside the test binary, to
// be looked at when a test fails.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/fx/CameraBrain.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/VirtualCamera.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshTypes.h"
#include "engine/mesh/Shapes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/platform/Image.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/platform/PngWriter.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gpu/GlDevice.h"

namespace RenderTest {

using namespace Engine;
using Platform::Image;
using Platform::Rgba8;

inline const std::string c_shaders = std::string(VOREL_ASSET_DIR) + "/shaders";

/// Whether two pixels differ by at most `tolerance` in each of red, green and blue.
inline bool Near(Rgba8 a, Rgba8 b, int tolerance = 3) {
    return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance && std::abs(a.B - b.B) <= tolerance;
}

inline Rgba8 ToPixel(const Rgba& c) {
    auto byte = [](float v) { return uint8_t(std::lround(Clamp01(v) * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), 255};
}

inline std::string Describe(Rgba8 p) {
    return "(" + std::to_string(p.R) + ", " + std::to_string(p.G) + ", " + std::to_string(p.B) + ")";
}

class GlSceneTest : public ::testing::Test {
protected:
    static constexpr int c_width = 160;
    static constexpr int c_height = 240;

    GlSceneTest() {
        RegisterRenderTypes();
        RegisterMeshTypes();
        RegisterFxTypes();
        RegisterPhysicsTypes();
        brain.AddComponent<CameraBrain>();
        camera.AddComponent<VirtualCamera>();
    }

    SceneRenderer& Renderer() {
        if (!renderer) {
            renderer = std::make_unique<SceneRenderer>(device, c_shaders);
            EXPECT_TRUE(renderer->IsReady()) << renderer->Error();
        }
        return *renderer;
    }

    GameObject& Place(std::shared_ptr<Mesh> mesh, Vec3 at, Rgba color) {
        GameObject& o = scene.CreateObject("Thing");
        o.GetTransform().SetPosition(at);
        o.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
        o.AddComponent<Engine::Renderer>().GetMaterial().SetColor("_BaseColor", color);
        return o;
    }

    /// Steps the world once (the brain takes its pose), draws, and reads the picture back.
    Image Frame(const std::string& pictureName) {
        world.Step(1.0f / 60);
        FrameStats stats = Renderer().Draw(world, {c_width, c_height, {}});
        EXPECT_EQ(stats.Refusals, 0) << device.LastError();
        Image image = context->ReadPixels();
        Platform::WritePng(image, pictureName + ".png");
        return image;
    }

    /// The pixel (from the top left) where a world point shows, as the brain's 60 degree camera saw it last frame.
    std::pair<int, int> PixelOf(Vec3 point) const {
        const Transform& t = brain.GetTransform();
        const Mat4 view = glm::inverse(glm::translate(Mat4(1), t.Position()) * glm::mat4_cast(t.Rotation()));
        const Mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), float(c_width) / c_height, 0.1f, 400.0f);
        Vec4 clip = proj * view * Vec4(point, 1);
        Vec2 ndc = Vec2(clip) / clip.w;
        return {int((ndc.x * 0.5f + 0.5f) * c_width), int((0.5f - ndc.y * 0.5f) * c_height)};
    }

    std::unique_ptr<Platform::OffscreenContext> context = Platform::OffscreenContext::Create({c_width, c_height});
    Gpu::GlDevice device{context->Framebuffer()};
    std::unique_ptr<SceneRenderer> renderer;
    World world;
    Scene& scene = world.GetScene();
    GameObject& brain = scene.CreateObject("Main Camera");
    GameObject& camera = scene.CreateObject("View");  ///< the virtual camera the brain shows: place it to aim
};

}  // namespace RenderTest
