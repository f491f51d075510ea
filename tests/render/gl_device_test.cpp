// The GL device's own refusals: shaders the driver rejects, named with its message.

#include <gtest/gtest.h>

#include "engine/platform/OffscreenContext.h"
#include "engine/render/gpu/GlDevice.h"

using namespace Engine;
using namespace Engine::Gpu;

namespace {

// This vertex shader and c_fs agree on v_p in name and type, so they form the sound pair. The
// second and third cases borrow this one and the first borrows c_fs, which leaves the other stage
// as the only possible cause of the refusal.
const char* c_vs =
    "#version 300 es\nin vec3 a_position;\nout vec3 v_p;\nvoid main() { v_p = a_position; gl_Position = vec4(a_position, 1.0); }\n";
const char* c_fs = "#version 300 es\nprecision mediump float;\nin vec3 v_p;\nout vec4 o;\nvoid main() { o = vec4(v_p, 1.0); }\n";

TEST(GlDevice, AShaderTheDriverRejectsNamesItsFileAndTheDriversMessage) {
    auto context = Platform::OffscreenContext::Create({8, 8});
    // Declared after the context, so it is destroyed first, while the context still exists.
    GlDevice device(context->Framebuffer());
    struct Case {
        const char* Name;
        std::string Vertex, Fragment;
        std::string Named, Says;
    };
    const Case cases[] = {
        {"vertex syntax", "#version 300 es\nvoid main() { gl_Position = vec4(1.0) }\n", c_fs, "broken.vert",
         "does not compile"},
        {"fragment undeclared name", c_vs,
         "#version 300 es\nprecision mediump float;\nout vec4 o;\nvoid main() { o = colour; }\n", "broken.frag",
         "does not compile"},
        {"stages that do not meet", c_vs,
         "#version 300 es\nprecision mediump float;\nin vec4 v_other;\nout vec4 o;\nvoid main() { o = v_other; }\n",
         "broken.vert + broken.frag", "does not link"},
    };
    for (auto& c : cases) {
        // Both file names are passed in every case, so the error has to pick the right one itself.
        // In the last case each stage compiles alone, but v_other has no matching output in c_vs,
        // so only linking can fail and both names are expected.
        ShaderId id = device.MakeShader({c.Vertex, c.Fragment, "broken.vert", "broken.frag", {"a_position"}, {}, {}});
        EXPECT_FALSE(id) << c.Name;
        const std::string& error = device.LastError();
        // Searching backwards from position 0 can match only at the start, so this demands that
        // the message begins with the file name.
        EXPECT_EQ(error.rfind(c.Named, 0), 0u) << c.Name << ": " << error;
        EXPECT_NE(error.find(c.Says), std::string::npos) << c.Name << ": " << error;
        // The driver's own words follow ours.
        EXPECT_GT(error.size(), c.Named.size() + std::string(c.Says).size() + 4) << c.Name << ": " << error;
    }
    // The same device must still build a good shader after three refusals.
    EXPECT_TRUE(device.MakeShader({c_vs, c_fs, "ok.vert", "ok.frag", {"a_position"}, {}, {}})) << device.LastError();
}

TEST(GlDevice, DrawsIntoAnOffscreenTargetAndReadsItBack) {
    auto context = Platform::OffscreenContext::Create({8, 8});
    GlDevice device(context->Framebuffer());
    TargetId target = device.MakeTarget({4, 2, true, "small", {}});
    ASSERT_TRUE(target) << device.LastError();
    // Nothing is drawn in this pass, so the green read back comes from its clear alone.
    ASSERT_TRUE(device.BeginPass({target, 4, 2, {true, {0, 1, 0, 1}, true, 1}}));
    ASSERT_TRUE(device.EndPass());
    std::vector<uint8_t> px;
    // Column 3, row 1 is the last texel of the 4 by 2 target. One texel gives four bytes.
    ASSERT_TRUE(device.ReadPixels(target, 3, 1, 1, 1, px));
    EXPECT_EQ(px, (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_FALSE(device.ReadPixels(target, 3, 1, 2, 1, px));  // past its right edge
    ASSERT_TRUE(device.DestroyTarget(target));
    // The id outlives its target, and a pass on it must be refused.
    EXPECT_FALSE(device.BeginPass({target, 4, 2, {}}));
}

}  // namespace

namespace {

// Each a_corner component is 0 or 1 and picks between the two ends of u_rect: with (-1, -1, 0, 1),
// corner (1, 0) lands at (0, -1).
const char* c_flatVs = "#version 300 es\nin vec2 a_corner;\nuniform vec4 u_rect;\n"
                       "void main() { gl_Position = vec4(mix(u_rect.xy, u_rect.zw, a_corner), 0.0, 1.0); }\n";
const char* c_flatFs = "#version 300 es\nprecision mediump float;\nuniform vec4 u_color;\nout vec4 o;\n"
                       "void main() { o = u_color; }\n";

TEST(GlDevice, ABlendingPipelineLeavesNoBlendingToTheNextOne) {
    auto context = Platform::OffscreenContext::Create({8, 8});
    GlDevice device(context->Framebuffer());
    ShaderId shader = device.MakeShader({c_flatVs, c_flatFs, "flat.vert", "flat.frag", {"a_corner"},
                                         {{"u_rect", UniformType::Vec4}, {"u_color", UniformType::Vec4}}, {}});
    ASSERT_TRUE(shader) << device.LastError();
    // Two triangles sharing the diagonal from (0, 0) to (1, 1), six vertices in all.
    const std::vector<float> corners{0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    BufferId quad = device.MakeBuffer({BufferKind::Vertex, BufferUsage::Immutable, corners.size() * 4,
                                       std::as_bytes(std::span<const float>(corners)), "quad"});
    PipelineDesc desc;
    desc.Shader = shader;
    desc.Layout.Attributes = {{0, VertexFormat::Float2, 0, 0}};
    desc.Layout.Strides[0] = 8;
    desc.Indices = IndexType::None;
    desc.State = {BlendMode::Additive, false, false, CullMode::None, 0};
    PipelineId glow = device.MakePipeline(desc);
    // Only the blend mode changes between the two pipelines, so a difference in the picture comes
    // from blending.
    desc.State = {BlendMode::Opaque, false, false, CullMode::None, 0};
    PipelineId solid = device.MakePipeline(desc);

    Bindings b;
    b.VertexBuffers[0] = quad;
    ASSERT_TRUE(device.BeginPass({{}, 8, 8, {true, {0.2f, 0.2f, 0.2f, 1}, true, 1}}));
    // Left half: added on; right half: drawn over, half transparent, and it must still replace.
    const std::vector<float> left{-1, -1, 0, 1, 0.5f, 0, 0, 0.5f}, right{0, -1, 1, 1, 0, 1, 0, 0.5f};
    ASSERT_TRUE(device.ApplyPipeline(glow) && device.ApplyBindings(b) && device.ApplyUniforms(left) && device.Draw(0, 6));
    // Solid must come second: had additive blending stayed on, the cleared red of 0.2, or 51,
    // would survive under this green instead of becoming 0.
    ASSERT_TRUE(device.ApplyPipeline(solid) && device.ApplyBindings(b) && device.ApplyUniforms(right) && device.Draw(0, 6));
    ASSERT_TRUE(device.EndPass());
    std::vector<uint8_t> px;
    ASSERT_TRUE(device.ReadPixels({}, 1, 4, 1, 1, px));
    EXPECT_NEAR(px[0], 115, 2);  // 0.2 + 0.5 * 0.5
    ASSERT_TRUE(device.ReadPixels({}, 6, 4, 1, 1, px));
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 255);  // not 0.2 blended in
    EXPECT_EQ(px[2], 0);
}

}  // namespace
