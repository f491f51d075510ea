// Particles on the GL device: a glowing particle lights the picture where its
// system stands and nowhere else, and the world in front of it hides it.

#include "tests/render/RenderFixture.h"

#include "engine/fx/ParticleSystem.h"

namespace RenderTest {
namespace {

class GlParticles : public GlSceneTest {
protected:
    GlParticles() { Renderer().Lighting().FogEnd = 0; }

    /// One still, bright red particle, a metre and a half across.
    ParticleSystem& Glow(Vec3 at) {
        GameObject& o = scene.CreateObject("Glow");
        o.GetTransform().SetPosition(at);
        auto& s = o.AddComponent<ParticleSystem>();
        s.Stop();  // it began playing as it was added
        s.StartSpeed = 0;
        s.StartLifetime = 10;
        s.EndTint = {1, 1, 1, 1};
        s.StartSize = 1.5f;
        s.StartColor = {1, 0.1f, 0.1f, 1};
        s.Additive = true;
        s.Emit(1);
        EXPECT_EQ(s.ParticleCount(), 1u);
        return s;
    }
    /// Steps past a new particle's fade-in, then draws.
    Image Later(const std::string& name) {
        for (int i = 0; i < 10; ++i) world.Step(1.0f / 60);
        return Frame(name);
    }
};

TEST_F(GlParticles, AnAdditiveParticleAddsItsColourWhereItStandsAndNowhereElse) {
    const Vec3 at{1, 0.5f, 8};
    // A dark wall behind, so that added light shows in every channel.
    Place(std::shared_ptr<Mesh>(Shapes::Box({40, 40, 0.5f})), {0, 0, 14}, {0.1f, 0.1f, 0.1f, 1});
    Image dark = Later("particle_none");
    Glow(at);
    Image lit = Later("particle_additive");

    // Half way out from its centre the dot adds about half of its red, and little
    // green or blue.
    auto [x, y] = PixelOf(at + Vec3(0.375f, 0, 0));
    const Rgba8 before = dark.At(x, y), after = lit.At(x, y);
    EXPECT_GT(after.R - before.R, 90) << Describe(before) << " -> " << Describe(after);
    EXPECT_LT(after.G - before.G, 40) << Describe(before) << " -> " << Describe(after);
    EXPECT_LT(after.B - before.B, 40) << Describe(before) << " -> " << Describe(after);
    // Just past its rim, and on the far side of the screen, the wall is untouched.
    for (Vec3 away : {at - Vec3(0.9f, 0, 0), Vec3(-2, -1, 8)}) {
        auto [ax, ay] = PixelOf(away);
        EXPECT_TRUE(Near(lit.At(ax, ay), dark.At(ax, ay))) << Describe(lit.At(ax, ay));
    }
}

TEST_F(GlParticles, AnOpaqueObjectInFrontHidesAParticle) {
    const Vec3 at{0, 0, 10};
    Glow(at);
    Place(std::shared_ptr<Mesh>(Shapes::Box({3, 3, 0.5f})), {0, 0, 6}, {0.2f, 0.4f, 0.9f, 1});
    Image hidden = Later("particle_hidden");
    auto [x, y] = PixelOf(at);
    EXPECT_LT(hidden.At(x, y).R, 120) << Describe(hidden.At(x, y));
}

}  // namespace
}  // namespace RenderTest
