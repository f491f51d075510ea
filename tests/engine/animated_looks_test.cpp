// The animators' clips as they are shown: each move starts and ends at rest, the
// drawn copy of an animated object moves while its transform stays where the
// simulation put it, and a disabled animator shows nothing.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/fx/Animator.h"
#include "engine/fx/CameraBrain.h"
#include "engine/fx/FxTypes.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshTypes.h"
#include "engine/mesh/Shapes.h"
#include "engine/render/ClipCurves.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gpu/NullDevice.h"

using namespace Engine;

namespace {

const std::string c_shaders = std::string(VOREL_ASSET_DIR) + "/shaders";
constexpr float c_dt = 1.0f / 60;

bool AtRest(const LookPose& p) {
    return glm::length(p.Offset) < 1e-4f && glm::length(p.Scale - Vec3(1)) < 1e-4f &&
           AngleBetween(Euler(p.Turn), c_identity) < 0.01f;
}

TEST(ClipCurves, EveryClipStartsAndEndsAtRestSoThatNothingJumps) {
    for (const char* clip : {"Run", "Stop", "Reward", "Polish"}) {
        SCOPED_TRACE(clip);
        ASSERT_TRUE(ClipCurves::OfClip(clip, 0, 0.5f));
        EXPECT_TRUE(AtRest(*ClipCurves::OfClip(clip, 0, 0.5f)));
        EXPECT_TRUE(AtRest(*ClipCurves::OfClip(clip, 0.5f, 0.5f)));
        EXPECT_FALSE(AtRest(*ClipCurves::OfClip(clip, 0.2f, 0.5f)));  // and moves between
    }
    EXPECT_FALSE(ClipCurves::OfClip("Dance", 0.1f, 1));
    EXPECT_FALSE(ClipCurves::OfState("Idle", 3));
    // Resting states loop: a run bobs, the same at the same time.
    ASSERT_TRUE(ClipCurves::OfState("Running", 0.3));
    EXPECT_EQ(ClipCurves::OfState("Running", 0.3)->Offset, ClipCurves::OfState("Running", 0.3)->Offset);
    EXPECT_NE(ClipCurves::OfState("Running", 0.3)->Offset, ClipCurves::OfState("Running", 0.6)->Offset);
}

class AnimatedLooksTest : public ::testing::Test {
protected:
    AnimatedLooksTest() {
        RegisterRenderTypes();
        RegisterMeshTypes();
        RegisterFxTypes();
        scene.CreateObject("Camera").AddComponent<CameraBrain>();
        body.GetTransform().SetPosition({0, 0, 10});
        gem.GetTransform().SetLocalPosition({0, 0.5f, 0});
        gem.AddComponent<MeshFilter>().SetSharedMesh(std::shared_ptr<Mesh>(Shapes::Box({1, 1, 1})));
        gem.AddComponent<Renderer>();
        animator.Parameters = {{"run", AnimatorParameterKind::Bool}};
        animator.EntryState = "Idle";
        animator.Clips = {{"Run", 0.5f, "Running"}};
        animator.Transitions = {{"run", "Run"}};
    }
    /// The model matrix the gem was drawn with this frame.
    Mat4 Drawn() {
        device.ClearRecord();
        renderer.Draw(world, {360, 640, {}});
        for (auto& d : device.Draws()) {
            if (!d.Bound.IndexBuffer || d.Count == 6) continue;
            Mat4 m;
            std::memcpy(&m, device.BufferContents(d.Bound.VertexBuffers[1]).data() + d.Bound.VertexOffsets[1],
                        sizeof m);
            return m;
        }
        ADD_FAILURE() << "the gem was not drawn";
        return Mat4(1);
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += c_dt) world.Step(c_dt);
    }

    World world;
    Scene& scene = world.GetScene();
    GameObject& body = scene.CreateObject("Body");
    GameObject& gem = scene.CreateObject("Gem", &body);
    Animator& animator = body.AddComponent<Animator>();
    Gpu::NullDevice device;
    SceneRenderer renderer{device, c_shaders};
};

TEST_F(AnimatedLooksTest, TheDrawnGemMovesWithItsClipWhileItsTransformStaysPut) {
    Run(0.1f);
    const Mat4 still = gem.GetTransform().LocalToWorld();
    EXPECT_EQ(Drawn(), still);  // idle: drawn where it is

    animator.SetBool("run", true);
    Run(0.15f);  // into the crouch of the start
    ASSERT_EQ(animator.CurrentClip(), "Run");
    const Mat4 crouched = Drawn();
    EXPECT_LT(glm::length(Vec3(crouched[1])), 0.95f);  // squashed down its up axis
    EXPECT_GT(glm::length(Vec3(crouched[0])), 1.0f);   // and wider across

    Run(0.5f);
    ASSERT_EQ(animator.CurrentState(), "Running");
    std::vector<float> heights;
    for (int i = 0; i < 12; ++i) {
        Run(0.05f);
        heights.push_back(Drawn()[3].y);
        EXPECT_EQ(gem.GetTransform().LocalToWorld(), still);  // what gameplay reads never moves
    }
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    EXPECT_GT(*high - *low, 0.05f);  // it bobs
    EXPECT_NEAR((*high + *low) / 2, still[3].y, 0.03f);  // about where it is

    animator.SetEnabled(false);
    EXPECT_EQ(Drawn(), still);
}

}  // namespace
