/*
 * Collects a world's UI into one mesh per frame, streams it to a vertex buffer and draws it with a
 * single call in one pass. The constructor builds the shader, the pipeline and the sprite texture
 * in that order and sets _ready only when all three exist; otherwise Draw returns empty stats.
 * UseFont gives the collector its font and keeps the matching glyph texture for Draw to bind.
 * Build and upload failures leave their text in _error, and a failed upload skips that frame's
 * pass.
 */
#include "engine/render/ui/UiRenderer.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/render/ShaderFiles.h"
#include "engine/render/ui/SpriteArt.h"

namespace Engine {

using namespace Gpu;

namespace {
/// The vertex buffer's first size; it doubles when a frame needs more.
constexpr size_t c_firstCapacity = size_t(64) << 10;
}  // namespace

UiRenderer::UiRenderer(Device& device, const std::string& shaderFolder)
    : _device(device), _atlas(SpriteArt::Atlas()), _collector(_atlas),
      _vertices(device, BufferKind::Vertex, "ui vertices", c_firstCapacity) {
    const ShaderInterface interface{{"a_positionUv", "a_color", "a_style"},
                                    {{"u_edge", UniformType::Float}, {"u_outline", UniformType::Vec4}},
                                    {"u_sprites", "u_glyphs"}};
    auto desc = ReadShaderFiles(shaderFolder, "ui", "ui", interface, _error);
    if (!desc) return;
    _shader = _device.MakeShader(*desc);
    if (!_shader) {
        _error = _device.LastError();
        return;
    }
    PipelineDesc pipeline;
    pipeline.Shader = _shader;
    // The offsets mirror UiVertex: position and uv share the first 16 bytes, then come colour and
    // style, 48 bytes in all. A change to that struct must be repeated here and in the shader
    // interface above.
    pipeline.Layout.Attributes = {{0, VertexFormat::Float4, 0, 0}, {1, VertexFormat::Float4, 0, 16}, {2, VertexFormat::Float4, 0, 32}};
    pipeline.Layout.Strides[0] = sizeof(UiVertex);
    // Culling is off because a clockwise radial fill winds its triangles the opposite way to
    // quads.
    pipeline.State = {BlendMode::Alpha, false, false, CullMode::None, 0};
    pipeline.Indices = IndexType::None;
    pipeline.Label = "ui";
    _pipeline = _device.MakePipeline(pipeline);
    if (!_pipeline) {
        _error = _device.LastError();
        return;
    }
    _sprites = _device.MakeTexture({_atlas.Side(), _atlas.Side(), _atlas.Pixels(), TextureFilter::Linear, false, "ui sprites"});
    if (!_sprites) {
        _error = _device.LastError();
        return;
    }
    _ready = true;
}

void UiRenderer::UseFont(const TextRenderer& texts) {
    _font = texts.Atlas();
    _glyphs = _font ? texts.AtlasTexture() : Gpu::TextureId{};
    // Font and texture are kept together or not at all: glyph quads without their texture would
    // sample the sprites bound in its place.
    if (!_glyphs) _font = nullptr;
    _collector.SetFont(_font);
}

UiRenderer::~UiRenderer() {
    // Ids are empty where the constructor stopped early. _glyphs is borrowed from the
    // TextRenderer, so it is not destroyed here.
    if (_sprites) _device.DestroyTexture(_sprites);
    if (_pipeline) _device.DestroyPipeline(_pipeline);
    if (_shader) _device.DestroyShader(_shader);
}

bool UiRenderer::Stream() {
    if (_vertices.Send(_mesh.Floats())) return true;
    _error = _device.LastError();
    return false;
}

UiFrameStats UiRenderer::Draw(World& world, const Viewport& viewport) {
    UiFrameStats stats;
    // Cleared before the early return, so LastMesh does not keep an older frame's triangles.
    _mesh.Clear();
    if (!_ready || viewport.Width <= 0 || viewport.Height <= 0) return stats;
    // Taken as a copy before the upload, so the differences at the end cover the upload as well as
    // the pass.
    const DeviceCounters before = _device.Counters();
    stats.Graphics = _collector.Collect(world.GetScene(), world.Get<InputSystem>().ScreenSize(), _mesh);
    stats.Vertices = int(_mesh.VertexCount());
    if (stats.Vertices > 0 && Stream()) {
        stats.UploadBytes = _mesh.Floats().size_bytes();
        const ClearAction keep{false, {}, false, 1};
        if (_device.BeginPass({viewport.Target, viewport.Width, viewport.Height, keep})) {
            Bindings bindings;
            bindings.VertexBuffers[0] = _vertices.Id();
            bindings.Textures[0] = _sprites;
            // Without a font no glyph is in the stream; the sprites stand in so that the sampler reads a live texture.
            bindings.Textures[1] = _glyphs ? _glyphs : _sprites;
            const Rgba& o = c_outlineColor;
            // The order follows the uniforms declared in the constructor: u_edge, then the four
            // floats of u_outline.
            const float uniforms[] = {float(FontAtlas::c_edge) / 255, o.r, o.g, o.b, o.a};
            _device.ApplyPipeline(_pipeline);
            _device.ApplyBindings(bindings);
            _device.ApplyUniforms(uniforms);
            _device.Draw(0, stats.Vertices);
            _device.EndPass();
        }
    }
    const DeviceCounters& after = _device.Counters();
    stats.DrawCalls = after.Draws - before.Draws;
    stats.Refusals = after.Refusals - before.Refusals;
    return stats;
}

}  // namespace Engine
