/*
 * Turns 3D texts into world-space glyph quads and draws them in slices between the transparent
 * objects. Prepare must run first in a frame: it culls the texts, sorts them by distance,
 * refreshes their cached layouts and vertices, and sends one vertex stream. Each Draw then takes
 * the next slice of that stream, with a cursor (_text, _quadsDrawn) that only Prepare sets back.
 * If the font, the shader or a buffer fails, the quad count stays zero and Draw does nothing.
 */
#include "engine/render/TextRenderer.h"

#include <algorithm>

#include "engine/render/Frustum.h"
#include "engine/render/ShaderFiles.h"
#include "engine/render/text/TextLayout.h"
#include "engine/ui/Text3D.h"

namespace Engine {

using namespace Gpu;

namespace {

// Four bytes a float: 13 * 4 = 52.
constexpr int c_vertexBytes = TextRenderer::c_floatsPerVertex * 4;

void Push(std::vector<float>& out, const Mat4& m) { out.insert(out.end(), &m[0][0], &m[0][0] + 16); }
void Push(std::vector<float>& out, const Vec3& v) { out.insert(out.end(), {v.x, v.y, v.z}); }

}  // namespace

TextRenderer::TextRenderer(Device& device, const std::string& shaderFolder, const std::string& fontFile)
    : _device(device), _vertices(device, BufferKind::Vertex, "text vertices") {
    std::string error;
    _atlas = FontAtlas::Shared(fontFile, error);
    if (!_atlas) {
        Fail(error + " (DejaVu Sans Bold, from Debian's fonts-dejavu-core: scripts/deps.sh installs it)");
        return;
    }
    // The && stops at the first failure, so Error() keeps that one.
    _ready = MakeAtlasTexture() && MakePipeline(shaderFolder);
}

// The constructor may have stopped half way, so each id is tested first; the device would count
// the destroying of an empty one as a refusal.
TextRenderer::~TextRenderer() {
    if (_pipeline) _device.DestroyPipeline(_pipeline);
    if (_shader) _device.DestroyShader(_shader);
    if (_texture) _device.DestroyTexture(_texture);
    if (_indices) _device.DestroyBuffer(_indices);
}

// Returns false so that a caller can write `return made || Fail(...)`.
bool TextRenderer::Fail(std::string error) {
    _error = std::move(error);
    _ready = false;
    return false;
}

bool TextRenderer::MakeAtlasTexture() {
    // The distance goes in alpha; the colour channels stay white, so that a
    // sampler that ignores the channel layout still reads sense.
    std::vector<uint8_t> rgba(_atlas->Distances().size() * 4, 255);
    for (size_t i = 0; i < _atlas->Distances().size(); ++i) rgba[i * 4 + 3] = _atlas->Distances()[i];
    _texture = _device.MakeTexture({_atlas->Width(), _atlas->Height(), rgba, TextureFilter::Linear, false, "font atlas"});
    return _texture || Fail(_device.LastError());
}

bool TextRenderer::MakePipeline(const std::string& shaderFolder) {
    // The order here is a contract: an attribute's place is its location in the pipeline's layout,
    // and the uniforms are packed in this order by Draw.
    const ShaderInterface interface{{"a_position", "a_uv", "a_color", "a_outline"},
                                    {{"u_viewProj", UniformType::Mat4},
                                     {"u_cameraPos", UniformType::Vec3},
                                     {"u_edges", UniformType::Vec2},
                                     {"u_fogColor", UniformType::Vec3},
                                     {"u_fogRange", UniformType::Vec2}},
                                    {"u_atlas"}};
    std::string error;
    auto desc = ReadShaderFiles(shaderFolder, "text", "text", interface, error);
    if (!desc) return Fail(error);
    _shader = _device.MakeShader(*desc);
    if (!_shader) return Fail(_device.LastError());
    PipelineDesc p;
    p.Shader = _shader;
    p.Layout.Strides[0] = c_vertexBytes;
    // Offsets are in bytes and follow the order MakeQuads writes: position 12, atlas point 8, fill
    // 16, outline 16, which ends at the stride of 52.
    p.Layout.Attributes = {{0, VertexFormat::Float3, 0, 0},
                           {1, VertexFormat::Float2, 0, 12},
                           {2, VertexFormat::Float4, 0, 20},
                           {3, VertexFormat::Float4, 0, 36}};
    // Over the world and its glass, hidden behind what stands in front; a hair of
    // bias so that a label laid on a face does not fight it.
    p.State = {BlendMode::Alpha, true, false, CullMode::None, -1};
    p.Indices = IndexType::UInt32;
    p.Label = "3D text";
    _pipeline = _device.MakePipeline(p);
    return _pipeline || Fail(_device.LastError());
}

TextRenderer::Laid& TextRenderer::LaidOut(const Text3D& text) {
    // The map is keyed by slot index alone, which a later text may take over, so the whole id is
    // compared as well. A new entry fails the comparison and is laid out.
    Laid& laid = _laid[text.Id().Index];
    if (laid.Source != text.Id() || laid.Value != text.Value || laid.FontSize != text.FontSize) {
        laid.Source = text.Id();
        laid.Value = text.Value;
        laid.FontSize = text.FontSize;
        laid.Block = LayOut(*_atlas, text.Value, {text.FontSize, TextAlign::Center, 0});
        // The old vertices belong to the old layout; this makes Prepare build them again.
        laid.HasVertices = false;
    }
    return laid;
}

// Runs once per Prepare of a ready renderer: 119 calls only count, and the 120th sweeps.
void TextRenderer::DropGone() {
    // A sweep only now and then: a level's texts are few and live long, and a slot
    // taken by another text is told by its id.
    if (++_framesSinceSweep < 120) return;
    _framesSinceSweep = 0;
    std::erase_if(_laid, [](const auto& entry) { return !Object::IsAlive(entry.second.Source); });
}

int TextRenderer::Prepare(std::span<const Text3D* const> texts, const Vec3& eye, const Mat4& viewProjection) {
    // All per-frame state is reset before the first early return, so a Draw after a failed Prepare
    // cannot reuse the last frame's quads.
    _vertexData.clear();
    _quads = 0;
    _sentEnds.clear();
    _text = 0;
    _quadsDrawn = 0;
    if (!_ready) return 0;
    DropGone();
    const Frustum frustum(viewProjection);
    _placed.clear();
    for (const Text3D* text : texts) {
        if (!text->IsActiveAndEnabled() || text->Value.empty() || text->FontSize <= 0) continue;
        const Transform& transform = text->Owner().GetTransform();
        const Mat4& model = transform.LocalToWorld();
        // The matrix's fourth column is the object's origin; the first two are its X and Y axes
        // with their scale.
        const Vec3 origin(model[3]);
        const Vec3 right(model[0]), up(model[1]);
        // Laid out before culling, because the reach needs the block's size.
        const Laid& laid = LaidOut(*text);
        // The box's half diagonal, and a glyph's padding (half a line at most) around it.
        const float reach = (glm::length(laid.Block.Size) * 0.5f + text->FontSize * 0.5f) *
                            std::max(glm::length(right), glm::length(up));
        // A block of 4 by 3 at font size 1 and scale 2 reaches (2.5 + 0.5) * 2 = 6 from its
        // origin, whichever way it is turned.
        if (!frustum.MayTouch(origin, reach)) continue;
        // The cross product points along the object's Z. An eye on that side would read the text
        // backwards, so the quads are flipped; an eye exactly in the plane leaves them as they
        // are.
        const bool mirrored = glm::dot(eye - origin, glm::cross(right, up)) > 0;
        _placed.push_back({text, glm::length(eye - origin), mirrored});
    }
    // Farthest first, so that a near label's soft edge blends over a far one.
    std::stable_sort(_placed.begin(), _placed.end(),
                     [](const Placed& a, const Placed& b) { return a.Distance > b.Distance; });
    // The sort is stable, so texts at equal distance keep the order they came in and do not swap
    // from frame to frame.
    for (const Placed& p : _placed) {
        Laid& laid = _laid[p.Text->Id().Index];
        const Transform& transform = p.Text->Owner().GetTransform();
        const Mat4& model = transform.LocalToWorld();
        // The vertices are in world space and do not hold the distance, so a camera that moves but
        // stays on one side of a still text costs no rebuild.
        if (!laid.HasVertices || laid.PoseStamp != transform.ChangeStamp() || laid.Mirrored != p.Mirrored ||
            !(laid.Color == p.Text->Color)) {
            laid.Vertices.clear();
            MakeQuads(laid.Block, model, p.Mirrored, p.Text->Color, laid.Vertices);
            laid.PoseStamp = transform.ChangeStamp();
            laid.Mirrored = p.Mirrored;
            laid.Color = p.Text->Color;
            laid.HasVertices = true;
        }
        _vertexData.insert(_vertexData.end(), laid.Vertices.begin(), laid.Vertices.end());
        _quads += laid.Block.Quads.size();
        // Texts of 5 and 3 quads at distances 40 and 10 give the entries {40, 5} and {10, 8}.
        _sentEnds.push_back({p.Distance, _quads});
    }
    // If either buffer fails, the frame goes without its texts: zero quads make Draw return at
    // once.
    if (_quads > 0 && !(EnsureIndices(_quads) && _vertices.Send(std::span<const float>(_vertexData)))) {
        _quads = 0;
        _sentEnds.clear();
    }
    return _quads > 0 ? int(_placed.size()) : 0;
}

void TextRenderer::MakeQuads(const TextBlock& block, const Mat4& model, bool mirrored, const Rgba& color,
                             std::vector<float>& out) {
    const Vec2 centre = block.Size * 0.5f;
    // Flipping X about the centre reverses the quad's winding too, which is harmless as the
    // pipeline culls no faces.
    const float flip = mirrored ? -1.0f : 1.0f;
    const Rgba& o = c_outlineColor;
    auto corner = [&](float x, float y, float u, float v) {
        const Vec3 at(model * Vec4(flip * (x - centre.x), y - centre.y, 0, 1));
        out.insert(out.end(), {at.x, at.y, at.z, u, v, color.r, color.g, color.b, color.a, o.r, o.g, o.b, o.a});
    };
    // The corners go round the quad, as the index pattern 0 1 2, 0 2 3 expects.
    for (const GlyphQuad& q : block.Quads) {
        corner(q.Min.x, q.Min.y, q.UvMin.x, q.UvMin.y);
        corner(q.Max.x, q.Min.y, q.UvMax.x, q.UvMin.y);
        corner(q.Max.x, q.Max.y, q.UvMax.x, q.UvMax.y);
        corner(q.Min.x, q.Max.y, q.UvMin.x, q.UvMax.y);
    }
}

// The indices depend only on the number of quads, so one buffer serves any mix of texts and only
// ever grows. It doubles from 64: a need of 200 quads makes room for 256.
bool TextRenderer::EnsureIndices(size_t quads) {
    if (quads <= _indexQuads) return true;
    size_t capacity = std::max<size_t>(64, _indexQuads);
    while (capacity < quads) capacity *= 2;
    std::vector<uint32_t> indices;
    indices.reserve(capacity * 6);
    for (uint32_t q = 0; q < capacity; ++q)
        indices.insert(indices.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
    if (_indices) _device.DestroyBuffer(_indices);
    // Zeroed before the new buffer is made, so that after a failure the next call tries again.
    _indexQuads = 0;
    const auto bytes = std::as_bytes(std::span<const uint32_t>(indices));
    _indices = _device.MakeBuffer({BufferKind::Index, BufferUsage::Immutable, bytes.size(), bytes, "text indices"});
    if (!_indices) return false;
    _indexQuads = capacity;
    return true;
}

bool TextRenderer::Draw(const Mat4& viewProjection, const Vec3& eye, const SceneLighting& light, float nearest) {
    if (!_ready || _quads == 0) return false;
    // The cursor only moves forward, so within a frame `nearest` must not grow from call to call.
    // With the entries {40, 5} and {10, 8}, a call with 20 draws quads 0 to 4, and the last call,
    // with -1, draws quads 5 to 7.
    size_t end = _text;
    while (end < _sentEnds.size() && _sentEnds[end].first > nearest) ++end;
    if (end == _text) return false;
    const size_t first = _quadsDrawn;
    _quadsDrawn = _sentEnds[end - 1].second;
    _text = end;
    // The glyph's edge and the outline's, as distance values in 0..1.
    const float edge = float(FontAtlas::c_edge) / 255.0f;
    // The atlas holds distances only as far out as its padding, so the outline is kept one pixel
    // short of it.
    const float outlinePixels = std::min(c_outlineLines * _atlas->PixelsPerLine(), float(_atlas->Padding()) - 1);
    // Distance values fall going outwards, so the outline's threshold lies below the glyph's edge.
    const float outline = edge - outlinePixels * _atlas->ValuePerPixel() / 255.0f;
    std::vector<float> u;
    Push(u, viewProjection);
    Push(u, eye);
    // With the matrix's 16 and the eye's 3 this makes 26 floats, the exact count the shader
    // declared; any other count is refused.
    u.insert(u.end(), {edge, outline, light.Horizon.r, light.Horizon.g, light.Horizon.b, light.FogStart, light.FogEnd});
    Bindings b;
    b.VertexBuffers[0] = _vertices.Id();
    b.IndexBuffer = _indices;
    b.Textures[0] = _texture;
    // The pipeline comes first: the device refuses bindings and uniforms without one, and applying
    // one voids what was set before.
    _device.ApplyPipeline(_pipeline);
    _device.ApplyBindings(b);
    _device.ApplyUniforms(u);
    // Six indices a quad: quads 5 to 7 start at index 30 and take 18.
    _device.Draw(int(first * 6), int((_quadsDrawn - first) * 6));
    return true;
}

}  // namespace Engine
