// The device's checks, on the null device: what any backend refuses, and what
// the null device records of what it accepted.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/gpu/NullDevice.h"

using namespace Engine;
using namespace Engine::Gpu;

namespace {

// The smallest pair the tests need: one input and a constant colour. The sources declare no
// uniforms, yet Triangle lists two in its ShaderDesc and the null device accepts it, so the size
// of the uniform block follows from the description, not from the GLSL text.
const char* c_vs = "#version 300 es\nin vec3 a_position;\nvoid main() { gl_Position = vec4(a_position, 1.0); }\n";
const char* c_fs = "#version 300 es\nprecision mediump float;\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n";

// Gives a view, not a copy: the vector must outlive the call that takes the bytes. The length is
// in bytes, so nine floats give 36.
template <class T>
std::span<const std::byte> Bytes(const std::vector<T>& v) {
    return std::as_bytes(std::span<const T>(v));
}

/// A device with one triangle ready to draw: a shader of one vec4 and one mat4, its pipeline, its buffers.
struct Triangle {
    NullDevice device;
    std::vector<float> positions{0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::vector<uint32_t> indices{0, 1, 2};
    ShaderId shader;
    PipelineId pipeline;
    BufferId vertices, index;
    // Twenty floats are the whole block: 4 for the vec4 and 16 for the mat4. Parentheses are
    // needed, since braces would make a vector of the two values 20 and 0.5.
    std::vector<float> uniforms = std::vector<float>(20, 0.5f);

    // The order matters: the pipeline needs the shader's id, and the buffers read vectors that the
    // member initialisers have already filled. Nothing is checked here, so a failed step shows
    // only as a false id or a later refusal.
    Triangle() {
        ShaderDesc s{c_vs, c_fs, "tri.vert", "tri.frag", {"a_position"},
                     {{"u_color", UniformType::Vec4}, {"u_matrix", UniformType::Mat4}}, {}};
        shader = device.MakeShader(s);
        PipelineDesc p;
        p.Shader = shader;
        // The leading 0 is the place of a_position in the shader's input list. One Float3 is 12
        // bytes, which is the whole stride.
        p.Layout.Attributes = {{0, VertexFormat::Float3, 0, 0}};
        p.Layout.Strides[0] = 12;
        p.Label = "tri";
        pipeline = device.MakePipeline(p);
        vertices = device.MakeBuffer({BufferKind::Vertex, BufferUsage::Immutable, 36, Bytes(positions), "v"});
        index = device.MakeBuffer({BufferKind::Index, BufferUsage::Immutable, 12, Bytes(indices), "i"});
    }
    // Builds a new value on each call, so a test can spoil one field without touching the
    // triangle.
    Bindings Bound() const {
        Bindings b;
        b.VertexBuffers[0] = vertices;
        b.IndexBuffer = index;
        return b;
    }
    bool Begin() { return device.BeginPass({{}, 64, 64, {}}); }
    /// Pipeline, bindings, uniforms and a draw of the whole triangle.
    bool DrawAll(int instances = 1) {
        // The pipeline goes first because applying one drops the bindings and uniforms set before
        // it. The chain stops at the first refusal, so a failing DrawAll adds exactly one to
        // Refusals.
        return device.ApplyPipeline(pipeline) && device.ApplyBindings(Bound()) && device.ApplyUniforms(uniforms) &&
               device.Draw(0, 3, instances);
    }
};

TEST(GpuDevice, AcceptsAFullDrawAndRecordsItWithItsUniformsAndInstances) {
    Triangle t;
    ASSERT_TRUE(t.pipeline) << t.device.LastError();
    ASSERT_TRUE(t.Begin());
    // One value differs from the rest, so the comparison with the recorded block also notices
    // floats out of place.
    t.uniforms[3] = 0.25f;
    ASSERT_TRUE(t.DrawAll());
    ASSERT_TRUE(t.device.Draw(0, 3, 5));  // the same state serves a second draw
    ASSERT_TRUE(t.device.EndPass());

    auto& draws = t.device.Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].Pipeline, t.pipeline);
    EXPECT_EQ(draws[0].Bound.VertexBuffers[0], t.vertices);
    EXPECT_EQ(draws[0].Uniforms, t.uniforms);
    EXPECT_EQ(draws[1].Instances, 5);
    auto& c = t.device.Counters();
    EXPECT_EQ(c.Draws, 2);
    // Only the draw of 5 counts as instanced, while Instances sums both draws: 1 + 5 = 6.
    EXPECT_EQ(c.InstancedDraws, 1);
    EXPECT_EQ(c.Instances, 6);
    EXPECT_EQ(c.BufferUploads, 2);
    // Both buffers were filled when made: 36 bytes of positions and 12 of indices.
    EXPECT_EQ(c.UploadBytes, 48u);
    EXPECT_EQ(c.Refusals, 0);
}

TEST(GpuDevice, RefusesCallsOutOfOrderOrOfTheWrongSize) {
    struct Case {
        std::string Name;
        std::function<bool(Triangle&)> Call;  // runs inside a begun pass; returns the refused call's result
    };
    // Each call makes its valid steps first and ends on the one to be refused. For the draw past
    // the index buffer, Draw(1, 3) wants indices 1 to 3 where only 0 to 2 exist.
    const Case cases[] = {
        {"draw without a pipeline", [](Triangle& t) { return t.device.Draw(0, 3); }},
        {"draw without bindings",
         [](Triangle& t) { return t.device.ApplyPipeline(t.pipeline) && t.device.ApplyUniforms(t.uniforms) && t.device.Draw(0, 3); }},
        {"draw without uniforms",
         [](Triangle& t) { return t.device.ApplyPipeline(t.pipeline) && t.device.ApplyBindings(t.Bound()) && t.device.Draw(0, 3); }},
        {"a new pipeline forgets the bindings and uniforms",
         [](Triangle& t) { return t.DrawAll() && t.device.ApplyPipeline(t.pipeline) && t.device.Draw(0, 3); }},
        {"a uniform block one float short",
         [](Triangle& t) {
             // Leaves 19 floats for a block of 20, so DrawAll stops at ApplyUniforms and never
             // reaches Draw.
             t.uniforms.pop_back();
             return t.DrawAll();
         }},
        {"a draw past the index buffer", [](Triangle& t) { return t.DrawAll() && t.device.Draw(1, 3); }},
        {"a vertex buffer bound as the index buffer",
         [](Triangle& t) {
             Bindings b = t.Bound();
             b.IndexBuffer = t.vertices;
             return t.device.ApplyPipeline(t.pipeline) && t.device.ApplyBindings(b);
         }},
        {"a pass inside a pass", [](Triangle& t) { return t.Begin(); }},
        {"pixels read inside a pass",
         [](Triangle& t) {
             std::vector<uint8_t> px;
             return t.device.ReadPixels({}, 0, 0, 1, 1, px);
         }},
        {"no instances", [](Triangle& t) { return t.DrawAll(0); }},
    };
    for (auto& c : cases) {
        // A new device for each case keeps state and counters apart, which lets the checks below
        // expect exactly one refusal.
        Triangle t;
        ASSERT_TRUE(t.Begin());
        EXPECT_FALSE(c.Call(t)) << c.Name;
        EXPECT_EQ(t.device.Counters().Refusals, 1) << c.Name;
        EXPECT_FALSE(t.device.LastError().empty()) << c.Name;
        // The two named cases make a good draw before the refused one, so their record holds that
        // draw. In the others nothing may be recorded.
        EXPECT_TRUE(t.device.Draws().empty() || c.Name == "a draw past the index buffer" ||
                    c.Name == "a new pipeline forgets the bindings and uniforms")
            << c.Name;
    }
}

TEST(GpuDevice, RefusesStaleIdsEvenAfterTheirSlotIsReused) {
    Triangle t;
    const BufferId old = t.vertices;
    ASSERT_TRUE(t.device.DestroyBuffer(old));
    // Made without bytes, which the later UpdateBuffer supplies.
    const BufferId reused = t.device.MakeBuffer({BufferKind::Vertex, BufferUsage::Dynamic, 36, {}, "v2"});
    // Without this the test would prove nothing: an old id must be refused although its index is
    // live again, so the index alone cannot decide.
    ASSERT_EQ(reused.Index, old.Index);  // the slot went to the new buffer
    EXPECT_FALSE(t.device.DestroyBuffer(old));
    EXPECT_FALSE(t.device.UpdateBuffer(old, Bytes(t.positions)));
    EXPECT_TRUE(t.device.UpdateBuffer(reused, Bytes(t.positions)));

    ASSERT_TRUE(t.Begin());
    ASSERT_TRUE(t.device.ApplyPipeline(t.pipeline));
    Bindings b = t.Bound();
    b.VertexBuffers[0] = old;
    EXPECT_FALSE(t.device.ApplyBindings(b));
    // The refused binding leaves the pass open, so it still has to be ended.
    ASSERT_TRUE(t.device.EndPass());

    // A pipeline outlives nothing of its shader: applying it once the shader is gone is refused.
    ASSERT_TRUE(t.device.DestroyShader(t.shader));
    EXPECT_FALSE(t.device.MakePipeline({t.shader, {}, {}, IndexType::None, "late"}));
    ASSERT_TRUE(t.Begin());
    EXPECT_FALSE(t.device.ApplyPipeline(t.pipeline));
    ASSERT_TRUE(t.device.EndPass());
    EXPECT_FALSE(t.device.DestroyShader(t.shader));
    EXPECT_FALSE(t.device.DestroyTexture(TextureId{7, 1}));  // never made
    // Two refusals for the old buffer outside a pass, one for binding it, then the late pipeline,
    // the orphaned pipeline, the second DestroyShader and the unknown texture.
    EXPECT_EQ(t.device.Counters().Refusals, 7);
}

TEST(GpuDevice, RefusesResourcesThatCannotWork) {
    NullDevice d;
    std::vector<float> four(4);
    // Four floats are 16 bytes, so the sizes tried are none at all, 8 (too small for the data) and
    // 32 (more than the data fills).
    EXPECT_FALSE(d.MakeBuffer({BufferKind::Vertex, BufferUsage::Immutable, 0, {}, "empty"}));
    EXPECT_FALSE(d.MakeBuffer({BufferKind::Vertex, BufferUsage::Immutable, 8, Bytes(four), "small"}));
    EXPECT_FALSE(d.MakeBuffer({BufferKind::Vertex, BufferUsage::Immutable, 32, Bytes(four), "half-filled"}));
    // Twelve bytes cover three RGBA texels, but a 2 by 2 texture has four.
    std::vector<uint8_t> pixels(3 * 4);
    EXPECT_FALSE(d.MakeTexture({2, 2, pixels, TextureFilter::Linear, false, "short"}));

    // A source that no driver could compile names its file.
    ShaderId s = d.MakeShader({"void main() {}", c_fs, "shaders/broken.vert", "shaders/ok.frag", {}, {}, {}});
    EXPECT_FALSE(s);
    EXPECT_NE(d.LastError().find("shaders/broken.vert"), std::string::npos) << d.LastError();

    // A layout that reads an input the shader lacks, or past its vertex.
    ShaderId ok = d.MakeShader({c_vs, c_fs, "a.vert", "a.frag", {"a_position"}, {}, {}});
    ASSERT_TRUE(ok);
    PipelineDesc p;
    p.Shader = ok;
    // The shader lists one input, at 0, so 1 names nothing.
    p.Layout.Attributes = {{1, VertexFormat::Float3, 0, 0}};
    p.Layout.Strides[0] = 12;
    EXPECT_FALSE(d.MakePipeline(p));
    // A Float4 takes 16 bytes and runs past the stride of 12.
    p.Layout.Attributes = {{0, VertexFormat::Float4, 0, 0}};
    EXPECT_FALSE(d.MakePipeline(p));
    // Only the good shader lives: a refused call leaves no resource behind.
    EXPECT_EQ(d.LiveResources(), 1u);
}

TEST(GpuDevice, RefusesKernelRunsAndTextureTargetsThatCannotWork) {
    NullDevice d;
    const char* kernel = "#version 310 es\nlayout(local_size_x = 8, local_size_y = 8) in;\nvoid main() {}\n";
    ComputeDesc desc{kernel, "paint.comp", {{"u_color", UniformType::Vec4}}, {"Out"}};
    ComputeId program = d.MakeCompute(desc);
    ASSERT_TRUE(program) << d.LastError();
    // Compute shaders came to GLSL ES with version 310, so a 300 source is refused, and the error
    // names its file.
    EXPECT_FALSE(d.MakeCompute({"#version 300 es\nvoid main() {}\n", "old.comp", {}, {}}));
    EXPECT_NE(d.LastError().find("old.comp"), std::string::npos) << d.LastError();

    TextureDesc storage{16, 16, {}, TextureFilter::Linear, false, "map", TextureFormat::Rgba16F, true};
    TextureDesc plain{16, 16, {}, TextureFilter::Linear, false, "plain", TextureFormat::Rgba16F, false};
    const TextureId map = d.MakeTexture(storage), colour = d.MakeTexture(plain);
    std::vector<uint8_t> pixels(16 * 16 * 4);
    // The 1024 bytes are the right count for 16 by 16 RGBA8, which leaves the float format as the
    // reason for the refusal.
    storage.Rgba8 = pixels;
    EXPECT_FALSE(d.MakeTexture(storage));  // a float texture takes no bytes of colour
    const std::vector<float> block(4, 1.0f), shortBlock(3, 1.0f);
    // Sets the same group count on two axes and leaves the third at its default.
    auto run = [&](ComputeId p, std::span<const float> u, TextureId image, int x) {
        DispatchDesc r;
        r.Program = p;
        r.Uniforms = u;
        r.Images[0] = image;
        r.Groups[0] = r.Groups[1] = x;
        return d.Dispatch(r);
    };
    const std::pair<const char*, std::function<bool()>> refused[] = {
        {"a uniform block of the wrong size", [&] { return run(program, shortBlock, map, 2); }},
        {"an image that is no storage texture", [&] { return run(program, block, colour, 2); }},
        {"no image", [&] { return run(program, block, {}, 2); }},
        {"a negative group count", [&] { return run(program, block, map, -1); }},
        {"inside a pass",
         [&] {
             // The result is kept until the pass is closed, because the later cases share this
             // device and must run outside a pass.
             d.BeginPass({{}, 8, 8, {}});
             const bool ran = run(program, block, map, 2);
             d.EndPass();
             return ran;
         }},
        {"a target the size of no texture", [&] { return bool(d.MakeTarget({8, 16, false, "t", map})); }},
        {"a target on a plain texture", [&] { return bool(d.MakeTarget({16, 16, false, "t", colour})); }},
        {"the read-back of a plain texture", [&] { std::vector<float> f; return d.ReadTexture(colour, f); }},
    };
    for (auto& [what, call] : refused) EXPECT_FALSE(call()) << what;
    EXPECT_TRUE(d.Dispatches().empty());

    // Groups of 0 run nothing and are no fault; a run that fits is recorded once.
    EXPECT_TRUE(run(program, block, map, 0));
    EXPECT_TRUE(run(program, block, map, 3));
    ASSERT_EQ(d.Dispatches().size(), 1u);
    EXPECT_EQ(d.Dispatches()[0].Images[0], map);
    // 3 by 3 groups, with the third axis counting as 1; the run of 0 groups adds nothing.
    EXPECT_EQ(d.Counters().Groups, 9);

    // A target that draws into the map refuses passes once the map is gone; so does a freed kernel.
    const TargetId target = d.MakeTarget({16, 16, false, "into map", map});
    ASSERT_TRUE(target) << d.LastError();
    // Destroying the texture is allowed while a target still refers to it; the refusal comes at
    // BeginPass.
    EXPECT_TRUE(d.DestroyTexture(map));
    EXPECT_FALSE(d.BeginPass({target, 16, 16, {}}));
    EXPECT_TRUE(d.DestroyCompute(program));
    EXPECT_FALSE(run(program, block, colour, 1));

    // A device without compute takes no kernel at all.
    NullDevice webgl;
    webgl.SetComputeSupport(false);
    // The same description was accepted above, so only the missing support can refuse it.
    EXPECT_FALSE(webgl.MakeCompute(desc));
}

}  // namespace
