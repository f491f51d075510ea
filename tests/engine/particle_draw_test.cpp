// Particles as they are drawn: placed from their seed and age alone (the same
// every time, never from the game's random numbers), within their emission
// shape, and all of a frame sent in a couple of instanced draws.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/frame/World.h"
#include "engine/fx/CameraBrain.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/ParticleLook.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gpu/NullDevice.h"

using namespace Engine;

namespace {

const std::string c_shaders = std::string(VOREL_ASSET_DIR) + "/shaders";
constexpr float c_dt = 1.0f / 60;

class ParticleDrawTest : public ::testing::Test {
protected:
    ParticleDrawTest() {
        RegisterRenderTypes();
        RegisterFxTypes();
        scene.CreateObject("Camera").AddComponent<CameraBrain>();
    }

    ParticleSystem& System(Vec3 at, int seed = 0) {
        GameObject& o = scene.CreateObject("Effect");
        o.GetTransform().SetPosition(at);
        auto& system = o.AddComponent<ParticleSystem>();
        system.Seed = seed;
        system.RateOverTime = 30;
        system.StartLifetime = 2;
        return system;
    }

    std::vector<Vec3> Positions(const ParticleSystem& system) const {
        std::vector<Vec3> out;
        const Mat4& toWorld = system.Owner().GetTransform().LocalToWorld();
        for (const Particle& p : system.Particles()) out.push_back(PoseOf(system, p, toWorld).Position);
        return out;
    }

    void Run(float seconds) {
        for (float t = 0; t < seconds; t += c_dt) world.Step(c_dt);
    }

    World world;
    Scene& scene = world.GetScene();
};

TEST_F(ParticleDrawTest, TheSameSystemAtTheSameAgeIsDrawnInTheSamePlacesAndAnotherSeedElsewhere) {
    auto& a = System({0, 0, 10}, 7);
    auto& b = System({0, 0, 10}, 7);
    auto& other = System({0, 0, 10}, 8);
    for (ParticleSystem* s : {&a, &b, &other}) {
        s->Shape = ParticleShape::Sphere;
        s->Gravity = 3;
        s->Drag = 1;
    }
    Run(0.5f);
    ASSERT_GT(a.ParticleCount(), 10u);
    ASSERT_EQ(a.ParticleCount(), other.ParticleCount());
    const auto first = Positions(a);
    EXPECT_EQ(Positions(b), first);
    EXPECT_EQ(Positions(a), first);  // reading them moves nothing
    const auto moved = Positions(other);
    int same = 0;
    for (size_t i = 0; i < first.size(); ++i) same += glm::distance(first[i], moved[i]) < 1e-3f;
    EXPECT_EQ(same, 0);

    // Older, every particle has moved on.
    Run(0.2f);
    const auto later = Positions(a);
    for (size_t i = 0; i < first.size(); ++i) EXPECT_GT(glm::distance(later[i], first[i]), 0.01f) << i;
}

TEST_F(ParticleDrawTest, EmittingAndDrawingTakeNothingFromTheGamesRandomNumbers) {
    auto& system = System({0, 0, 10});
    system.Shape = ParticleShape::Cone;
    system.Emit(50);
    Run(0.5f);
    Gpu::NullDevice device;
    SceneRenderer renderer(device, c_shaders);
    ASSERT_TRUE(renderer.IsReady()) << renderer.Error();
    EXPECT_GT(renderer.Draw(world, {360, 640, {}}).Particles, 50);
    World fresh;  // made last: the newest world is the current one
    for (int i = 0; i < 5; ++i) EXPECT_EQ(world.GetRandom().Value(), fresh.GetRandom().Value()) << i;
}

TEST_F(ParticleDrawTest, ParticlesStartInsideTheirShapeAndLeaveAlongIt) {
    struct Case {
        const char* Name;
        ParticleShape Shape;
    };
    for (const Case& c : {Case{"point", ParticleShape::Point}, Case{"sphere", ParticleShape::Sphere},
                          Case{"cone", ParticleShape::Cone}, Case{"box", ParticleShape::Box}}) {
        SCOPED_TRACE(c.Name);
        ParticleSystem& s = System({0, 0, 0});
        s.Shape = c.Shape;
        s.ShapeRadius = 0.5f;
        s.ConeAngle = 30;
        s.BoxSize = {2, 0.2f, 1};
        float smallestUp = 1;
        for (uint32_t i = 0; i < 400; ++i) {
            Vec3 start, dir;
            EmissionOf(s, ParticleSystem::ParticleSeed(0, i), start, dir);
            ASSERT_NEAR(glm::length(dir), 1, 1e-4f);
            smallestUp = std::min(smallestUp, dir.y);
            switch (c.Shape) {
                case ParticleShape::Point: ASSERT_EQ(start, Vec3(0)); break;
                case ParticleShape::Sphere:
                    ASSERT_LE(glm::length(start), 0.5f + 1e-4f);
                    ASSERT_GT(glm::dot(start, dir), -1e-5f);  // outwards
                    break;
                case ParticleShape::Cone:
                    ASSERT_EQ(start.y, 0);
                    ASSERT_LE(glm::length(start), 0.5f + 1e-4f);
                    break;
                case ParticleShape::Box:
                    ASSERT_LE(std::abs(start.x), 1.0f);
                    ASSERT_LE(std::abs(start.y), 0.1f);
                    ASSERT_LE(std::abs(start.z), 0.5f);
                    break;
            }
        }
        // Cones open no wider than their angle and boxes go straight up; a point
        // and a sphere go every way, downwards too.
        const float lowest = c.Shape == ParticleShape::Cone  ? std::cos(30 * c_degToRad) - 1e-4f
                             : c.Shape == ParticleShape::Box ? 1.0f
                                                             : -1.0f;
        EXPECT_GE(smallestUp, lowest);
        if (c.Shape == ParticleShape::Point || c.Shape == ParticleShape::Sphere) {
            EXPECT_LT(smallestUp, -0.9f);
        }
    }
}

TEST_F(ParticleDrawTest, GravityDragSizeAndFadeFollowTheAge) {
    ParticleSystem& s = System({1, 2, 3});
    s.Shape = ParticleShape::Box;
    s.BoxSize = Vec3(0);
    s.SpeedVariation = 0;
    s.StartSpeed = 4;
    s.StartSize = 0.5f;
    s.EndSize = 3;
    s.StartLifetime = 2;
    const Mat4 toWorld = s.Owner().GetTransform().LocalToWorld();
    Particle p{1, {1, 0.5f, 0.25f, 1}, 99};

    // Straight up at 4 units a second for a second: 4 units.
    EXPECT_NEAR(PoseOf(s, p, toWorld).Position.y, 6, 1e-4f);
    // Gravity pulls half g t squared along world down, whatever the emitter's turn.
    s.Gravity = 2;
    s.Owner().GetTransform().SetRotation(Euler({0, 90, 0}));
    EXPECT_NEAR(PoseOf(s, p, s.Owner().GetTransform().LocalToWorld()).Position.y, 5, 1e-4f);
    // Drag stops a particle short of speed / drag, however old it grows.
    s.Gravity = 0;
    s.Drag = 2;
    p.Age = 100;
    EXPECT_NEAR(PoseOf(s, p, toWorld).Position.y, 2 + 4.0f / 2, 1e-3f);
    // Half way through life: half way to the end size and the end tint (alpha 0).
    p.Age = 1;
    const ParticlePose half = PoseOf(s, p, toWorld);
    EXPECT_NEAR(half.Size, 0.5f * 2, 1e-5f);
    EXPECT_NEAR(half.Color.r, 1, 1e-5f);
    EXPECT_NEAR(half.Color.g, 0.5f, 1e-5f);
    EXPECT_NEAR(half.Color.a, 0.5f, 1e-5f);
}

/// The particle draws of the null device: those with the particle quad's instance stride.
class ParticleFrameTest : public ParticleDrawTest {
protected:
    FrameStats Frame() {
        device.ClearRecord();
        return renderer.Draw(world, {360, 640, {}});
    }
    std::vector<Gpu::RecordedDraw> ParticleDraws() const {
        std::vector<Gpu::RecordedDraw> out;
        for (auto& d : device.Draws())
            if (d.Count == 6 && d.Bound.VertexBuffers[1] && d.Uniforms.size() == 30) out.push_back(d);
        return out;
    }
    /// Instance `i`'s first four floats (position and size) in a recorded draw.
    Vec4 Instance(const Gpu::RecordedDraw& draw, int i, int column = 0) const {
        auto bytes = device.BufferContents(draw.Bound.VertexBuffers[1]);
        Vec4 v;
        std::memcpy(&v, bytes.data() + draw.Bound.VertexOffsets[1] + (i * ParticleRenderer::c_instanceFloats + column) * 4,
                    sizeof v);
        return v;
    }

    Gpu::NullDevice device;
    SceneRenderer renderer{device, c_shaders};
};

TEST_F(ParticleFrameTest, AllParticlesOfAFrameTakeOneDrawFarthestFirstGlowingOrNot) {
    ASSERT_TRUE(renderer.IsReady()) << renderer.Error();
    const FrameStats none = Frame();
    EXPECT_EQ(none.Particles, 0);
    EXPECT_TRUE(ParticleDraws().empty());

    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 6; ++i) {
        ParticleSystem& s = *systems.emplace_back(&System({float(i) - 3, 0, 8 + 3 * float(i)}, i));
        s.Additive = i % 2 == 0;
        s.Sprite = s.Additive ? ParticleSprite::Sparkle : ParticleSprite::Smoke;
        s.StartSpeed = 0.5f;
    }
    Run(0.5f);
    const FrameStats stats = Frame();
    const auto draws = ParticleDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(stats.DrawCalls, none.DrawCalls + 1);
    EXPECT_EQ(draws[0].Instances, stats.Particles);
    size_t live = 0;
    for (auto* s : systems) live += s->ParticleCount();
    EXPECT_GT(live, 60u);
    EXPECT_EQ(size_t(stats.Particles), live);

    // The camera is at the origin: distances only shrink along the draw, and the
    // glowing systems' particles are marked so and the covering ones not.
    float last = 1e9f;
    int glowing = 0;
    for (int i = 0; i < draws[0].Instances; ++i) {
        const float d = glm::length(Vec3(Instance(draws[0], i)));
        EXPECT_LE(d, last + 1e-4f) << i;
        last = d;
        glowing += Instance(draws[0], i, 8).z > 0;
    }
    size_t glowingLive = 0;
    for (auto* s : systems) glowingLive += s->Additive ? s->ParticleCount() : 0;
    EXPECT_EQ(size_t(glowing), glowingLive);
}

}  // namespace
