/*
 * Draws one frame of a world into a viewport through a single render pass. Draw gathers the scene
 * into a walk, takes the camera from it, and Collect turns the visible renderers into draw items,
 * painted surfaces, uniform blocks and glows. The draw list then groups the items into instanced
 * batches, which are streamed to the GPU before the pass opens. Inside the pass the order is sky,
 * opaque, painted, shadows, glow, see-through, texts, particles. Looks are found by shader name
 * and made on first use, with number 0, the lit look, as the fallback.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/fx/CameraBrain.h"
#include "engine/log/Log.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/AnimatedLooks.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/DrawList.h"
#include "engine/render/Frustum.h"
#include "engine/render/GemGlow.h"
#include "engine/render/GemSurface.h"
#include "engine/render/InstancedQuads.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshCache.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/PaintedSurfaces.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererCache.h"
#include "engine/render/SceneWalk.h"
#include "engine/render/ShaderFiles.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gpu/StreamBuffer.h"

namespace Engine {

using namespace Gpu;

namespace {

constexpr float c_near = 0.1f;
constexpr int c_shadowFloats = 12;  ///< centre and opacity, then the two half-axes of the quad
constexpr int c_instanceBytes = DrawList::c_instanceFloats * 4;

using Surface = RendererCache::Surface;

/// The colour, glow and opacity a renderer's material asks for.
Surface SurfaceOf(const Material* material) {
    // The order of the steps matters. The first colour property found wins, opacity then scales
    // its alpha, paint is blended in, and only then are glow and transparency read, so both follow
    // the final colour.
    Surface s;
    // Without a material the defaults of Surface stand: no glow, not see-through, look 0.
    if (!material) return s;
    if (material->HasProperty("_BaseColor")) s.Color = material->GetColor("_BaseColor");
    else if (material->HasProperty("_Color")) s.Color = material->GetColor("_Color");
    else if (material->HasProperty("_ColorBase")) s.Color = material->GetColor("_ColorBase");  // a gradient's base
    // See-through parts (a door's panel, a booth's curtain) keep their opacity
    // whatever colour the game writes into them.
    if (material->HasProperty("_Opacity")) s.Color.a *= Clamp01(material->GetFloat("_Opacity"));
    // The game blends the gem from its base colour to the paint it passed through.
    if (material->HasProperty("_PaintColor"))
        s.Color = Lerp(s.Color, material->GetColor("_PaintColor"), Clamp01(material->GetFloat("_LerpColor")));
    const float glow = material->GetFloat("_Emission");
    // Glow is the colour scaled by the emission strength: a colour of (1, 0.5, 0) with strength 2
    // gives (2, 1, 0). Alpha plays no part.
    s.Emission = Vec3(s.Color.r, s.Color.g, s.Color.b) * glow;
    // The margin below one absorbs rounding: an alpha of 0.9995 still draws as opaque, 0.998 as
    // see-through.
    s.Transparent = s.Color.a < 0.999f;
    s.MayBePainted = material->HasProperty(PaintedSurfaces::c_mapProperty);
    return s;
}

/// The radius of a sphere of `radius` around the origin of `model`'s space, in the world.
float WorldRadius(const Mat4& model, float radius) {
    // The three columns of the matrix are its scaled axes, and the longest one sets the scale.
    // With a scale of (2, 1, 0.5), a radius of 3 becomes 6, so an unevenly scaled mesh keeps a
    // sphere wide enough for culling. The root is taken once, after the largest square is known.
    return radius * std::sqrt(std::max({glm::dot(Vec3(model[0]), Vec3(model[0])), glm::dot(Vec3(model[1]), Vec3(model[1])),
                                        glm::dot(Vec3(model[2]), Vec3(model[2]))}));
}

void Push(std::vector<float>& out, const Vec3& v) { out.insert(out.end(), {v.x, v.y, v.z}); }
// Alpha is dropped on purpose: the colours in the uniform blocks are declared as Vec3, and a
// fourth float would shift every value after it.
void Push(std::vector<float>& out, const Rgba& c) { out.insert(out.end(), {c.r, c.g, c.b}); }
// Copies the sixteen floats column by column, as glm stores them.
void Push(std::vector<float>& out, const Mat4& m) { out.insert(out.end(), &m[0][0], &m[0][0] + 16); }

template <class T>
std::span<const std::byte> Bytes(const std::vector<T>& v) {
    // A view of the vector's own memory, not a copy: the vector must stay alive and unchanged
    // while the span is in use.
    return std::as_bytes(std::span<const T>(v));
}

/// What the camera shows this frame.
struct View {
    Vec3 Position{0};
    Mat4 ViewProjection{1};
    // Kept beside the matrix because the glow and the particles need the camera's right and up
    // axes, which are taken from it directly.
    Quat Rotation = c_identity;
};

}  // namespace

class SceneRendererImpl {
public:
    SceneRendererImpl(Device& device, const std::string& folder, const std::string& fontFile)
        : _device(device),
          _meshes(device),
          _particles(device, folder),
          _textures(device),
          _glow(device, folder),
          _folder(folder),
          _texts(device, folder, fontFile),
          _painted(device, folder, SurfaceInterface(), DrawList::c_instanceFloats),
          _instances(device, BufferKind::Vertex, "instances"),
          _shadows(device, c_shadowFloats, "shadow") {
        // The chain stops at the first failure, so the logged error belongs to that step. The lit
        // look must be made first: that gives it number 0, which LookNumber hands out for
        // materials without a shader or with one that cannot be made.
        _ready = MakeLook("lit") && MakeSkyPipeline(folder) && MakeShadowPipeline(folder) && TextsReady() &&
                 ParticlesReady() && GlowReady();
        if (!_ready) Log::Error("renderer: " + _error);
    }
    ~SceneRendererImpl() {
        // Pipelines go before the shaders they were made from. The lists hold only what was made
        // successfully, so a constructor that stopped halfway is cleaned up the same way.
        for (auto id : _pipelines) _device.DestroyPipeline(id);
        for (auto id : _shaders) _device.DestroyShader(id);
        for (auto id : _buffers) _device.DestroyBuffer(id);
    }

    FrameStats Draw(World& world, const Viewport& viewport);

    bool Ready() const { return _ready; }
    const std::string& Error() const { return _error; }
    SceneLighting& Lighting() { return _lighting; }
    size_t CachedMeshes() const { return _meshes.Size(); }
    const TextRenderer& Texts() const { return _texts; }

private:
    static ShaderInterface SurfaceInterface();
    ShaderId LoadShader(const std::string& folder, const std::string& vertex, const std::string& fragment,
                        const ShaderInterface& interface);
    PipelineId Pipeline(const PipelineDesc& desc);
    BufferId StaticBuffer(BufferKind kind, std::span<const std::byte> data, const char* label);
    /// Makes the opaque and transparent pipelines of surface shader `name`.
    bool MakeLook(const std::string& name);
    /// The look a material asks for (0, the lit one, by default).
    int LookNumber(const Material* material);
    /// Everything a material asks for: its surface and the look that draws it.
    RendererCache::Surface LookOf(const Material* material);
    bool MakeSkyPipeline(const std::string& folder);
    bool MakeShadowPipeline(const std::string& folder);
    bool TextsReady() {
        if (!_texts.IsReady()) _error = _texts.Error();
        return _texts.IsReady();
    }
    bool GlowReady() {
        if (!_glow.IsReady()) _error = _glow.Error();
        return _glow.IsReady();
    }

    bool ParticlesReady();
    ParticleCamera ParticleView(const View& view) const;
    View CameraView(const Viewport& viewport) const;
    void Collect(const View& view, FrameStats& stats);
    /// Packs the own uniform block of a renderer drawn by a look that takes one, and its glow; returns the block's number.
    int AddBlock(const Renderer& renderer, const Material& material, const Mat4& model, const Mat4& placed,
                 const GpuMesh& mesh, const Vec3& center, float radius, const Surface& surface);
    void CollectShadows(const Frustum& frustum);
    void DrawSky(const View& view);
    /// Draws `batches` in order; `amongTexts`: the 3D texts farther than each go before it.
    void DrawBatches(const std::vector<DrawBatch>& batches, const View& view, bool amongTexts = false);
    void DrawShadows(const View& view);
    std::vector<float> LitUniforms(const View& view) const;

    // Held by reference and used again in the destructor, so the device must outlive the renderer.
    Device& _device;
    MeshCache _meshes;
    ParticleRenderer _particles;
    TextureCache _textures;
    GemGlow _glow;
    AnimatedLooks _moves;
    SceneWalk _walk;
    RendererCache _cache;
    SceneLighting _lighting;
    bool _ready = false;
    std::string _error;

    std::vector<ShaderId> _shaders;
    std::vector<PipelineId> _pipelines;
    std::vector<BufferId> _buffers;
    /// A surface shader's two pipelines; a draw item's pipeline number is look * 2 + transparent.
    struct Look {
        std::string Name;
        PipelineId Opaque, Transparent;
        bool OwnBlock = false;  ///< takes the gem's block: its own for each object that carries one, else its mesh's
    };
    // Indexed by look number. It only grows, so numbers kept in the renderer cache stay valid, but
    // adding a look may move the elements: hold no reference to one across a call to LookNumber.
    std::vector<Look> _looks;
    // Several names may lead to number 0: the lit shader itself and each shader that could not be
    // made.
    std::unordered_map<std::string, int> _lookByName;
    std::string _folder;
    TextRenderer _texts;
    PipelineId _sky, _shadow;
    BufferId _skyTriangle;

    PaintedSurfaces _painted;
    DrawList _list;
    std::vector<float> _blocks;               ///< this frame's own blocks, GemSurface::Floats() each
    // Grows in step with _blocks, one texture for each block, so that one number finds both.
    std::vector<TextureId> _blockTextures;    ///< the normal map of each block
    float _time = 0;                          ///< game seconds of the frame drawn
    std::vector<float> _shadowData;
    StreamBuffer _instances;
    InstancedQuads _shadows;
};

// ---- making the pipelines ---------------------------------------------------------------

ShaderId SceneRendererImpl::LoadShader(const std::string& folder, const std::string& vertex,
                                       const std::string& fragment, const ShaderInterface& interface) {
    std::string error;
    auto desc = ReadShaderFiles(folder, vertex, fragment, interface, error);
    if (!desc) {
        // The reason is left in _error and an empty id is returned; the callers test the id and
        // stop.
        _error = error;
        return {};
    }
    ShaderId id = _device.MakeShader(*desc);
    if (!id) _error = _device.LastError();
    else _shaders.push_back(id);
    return id;
}

PipelineId SceneRendererImpl::Pipeline(const PipelineDesc& desc) {
    PipelineId id = _device.MakePipeline(desc);
    if (!id) _error = _device.LastError();
    else _pipelines.push_back(id);
    return id;
}

BufferId SceneRendererImpl::StaticBuffer(BufferKind kind, std::span<const std::byte> data, const char* label) {
    BufferId id = _device.MakeBuffer({kind, BufferUsage::Immutable, data.size(), data, label});
    if (!id) _error = _device.LastError();
    else _buffers.push_back(id);
    return id;
}

ShaderInterface SceneRendererImpl::SurfaceInterface() {
    // Every surface shader takes the same inputs and the same block, so that any
    // of them can draw any mesh; a shader that leaves a uniform out costs nothing.
    return {{"a_position", "a_normal", "a_uv", "i_model0", "i_model1", "i_model2", "i_model3", "i_color",
             "i_emission"},
            {{"u_viewProj", UniformType::Mat4}, {"u_cameraPos", UniformType::Vec3}, {"u_sunDir", UniformType::Vec3},
             {"u_sunColor", UniformType::Vec3}, {"u_skyAmbient", UniformType::Vec3},
             {"u_groundAmbient", UniformType::Vec3}, {"u_fogColor", UniformType::Vec3},
             {"u_fogRange", UniformType::Vec2}, {"u_skyTop", UniformType::Vec3}, {"u_horizon", UniformType::Vec3},
             {"u_ground", UniformType::Vec3}, {"u_seconds", UniformType::Float}},
            {}};
}

bool SceneRendererImpl::MakeLook(const std::string& name) {
    ShaderInterface interface = SurfaceInterface();
    // Only the gem's shader takes the longer uniform block and the samplers. This flag is stored
    // in the look and later decides how DrawBatches fills the block.
    const bool ownBlock = name == GemSurface::c_shader;
    if (ownBlock) {
        // The gem's uniforms are appended behind the shared ones, so the data must be laid out the
        // same way: first the values of LitUniforms, then what GemSurface::Pack writes.
        for (auto& u : GemSurface::Uniforms()) interface.Uniforms.push_back(u);
        interface.Samplers = GemSurface::Samplers();
    }
    // The vertex stage is the lit one for every look; a material's shader name picks the fragment
    // stage alone.
    ShaderId shader = LoadShader(_folder, "lit", name, interface);
    if (!shader) return false;
    PipelineDesc desc;
    desc.Shader = shader;
    // Slot 0 holds the mesh's vertices: position at byte 0, normal at 12, uv at 24. Slot 1
    // advances once per instance: four matrix columns at 0, 16, 32 and 48, colour at 64, emission
    // at 80, which ends at byte 96. DrawList has to write its instance floats in this order.
    desc.Layout.Strides[0] = MeshCache::c_floatsPerVertex * 4;
    desc.Layout.Strides[1] = c_instanceBytes;
    desc.Layout.PerInstance[1] = true;
    desc.Layout.Attributes = {{0, VertexFormat::Float3, 0, 0},  {1, VertexFormat::Float3, 0, 12},
                              {2, VertexFormat::Float2, 0, 24}, {3, VertexFormat::Float4, 1, 0},
                              {4, VertexFormat::Float4, 1, 16}, {5, VertexFormat::Float4, 1, 32},
                              {6, VertexFormat::Float4, 1, 48}, {7, VertexFormat::Float4, 1, 64},
                              {8, VertexFormat::Float4, 1, 80}};
    desc.Label = name + " opaque";
    // The opaque pipeline is made while desc still has its default state; the blended state set
    // next is for the second pipeline only.
    Look look{name, Pipeline(desc), {}, ownBlock};
    desc.State = {BlendMode::Alpha, true, false, CullMode::Back, 0};
    desc.Label = name + " transparent";
    look.Transparent = Pipeline(desc);
    // If just one of the two was made, the look is not registered, but that pipeline is already in
    // _pipelines and is freed with the rest.
    if (!look.Opaque || !look.Transparent) return false;
    // The number is the size before the push, so this line must stay ahead of push_back: the first
    // look gets 0, the next 1.
    _lookByName[name] = int(_looks.size());
    _looks.push_back(look);
    return true;
}

int SceneRendererImpl::LookNumber(const Material* material) {
    if (!material || material->Shader.empty()) return 0;
    auto found = _lookByName.find(material->Shader);
    if (found != _lookByName.end()) return found->second;
    // Made the first time a material names it; one that cannot be made is said
    // once and drawn with the plain lit shader from then on.
    if (!MakeLook(material->Shader)) {
        Log::Error("renderer: " + _error + "; drawn with the lit shader instead");
        // Storing 0 under the name ends the matter: later calls find it above, so neither the
        // shader files are read nor the error logged again.
        _lookByName[material->Shader] = 0;
        return 0;
    }
    return _lookByName[material->Shader];
}

bool SceneRendererImpl::MakeSkyPipeline(const std::string& folder) {
    ShaderInterface sky{{"a_corner"},
                        {{"u_invViewProj", UniformType::Mat4}, {"u_cameraPos", UniformType::Vec3},
                         {"u_skyTop", UniformType::Vec3}, {"u_horizon", UniformType::Vec3},
                         {"u_ground", UniformType::Vec3}},
                        {}};
    ShaderId shader = LoadShader(folder, "sky", "sky", sky);
    if (!shader) return false;
    // One triangle that covers the screen, so the sky costs one draw and no seam.
    const std::vector<float> corners{-1, -1, 3, -1, -1, 3};
    // The corners are (-1, -1), (3, -1) and (-1, 3) in clip space. The long edge passes exactly
    // through (1, 1), so the whole square from -1 to 1 is covered and the rest is clipped away.
    _skyTriangle = StaticBuffer(BufferKind::Vertex, Bytes(corners), "sky triangle");
    PipelineDesc desc;
    desc.Shader = shader;
    desc.Layout.Strides[0] = 8;
    desc.Layout.Attributes = {{0, VertexFormat::Float2, 0, 0}};
    desc.State = {BlendMode::Opaque, false, false, CullMode::None, 0};
    desc.Indices = IndexType::None;
    desc.Label = "sky";
    _sky = Pipeline(desc);
    return _sky && _skyTriangle;
}

bool SceneRendererImpl::MakeShadowPipeline(const std::string& folder) {
    ShaderInterface shadow{{"a_corner", "i_center", "i_across", "i_along"},
                           {{"u_viewProj", UniformType::Mat4}, {"u_darkness", UniformType::Float}},
                           {}};
    ShaderId shader = LoadShader(folder, "shadow", "shadow", shadow);
    if (!shader) return false;
    PipelineDesc desc;
    desc.Shader = shader;
    // The quad buffers own the layout, built for c_shadowFloats per instance: three groups of four
    // floats, read as i_center, i_across and i_along.
    desc.Layout = _shadows.Layout();
    desc.State = {BlendMode::Alpha, true, false, CullMode::None, -2};
    desc.Label = "blob shadow";
    _shadow = Pipeline(desc);
    if (!_shadows.IsReady()) _error = _device.LastError();
    return _shadow && _shadows.IsReady();
}

// ---- reading the scene ---------------------------------------------------------------------

View SceneRendererImpl::CameraView(const Viewport& viewport) const {
    // Without a camera brain in the scene the view stands at the origin, looks along +Z and opens
    // 60 degrees.
    Vec3 position{0};
    Quat rotation = c_identity;
    float fov = 60;
    // The brain has written its blended pose and the shake into its own transform.
    if (const CameraBrain* brain = _walk.Brain()) {
        const Transform& t = brain->Owner().GetTransform();
        position = t.Position();
        rotation = t.Rotation();
        fov = brain->FieldOfView();
    }
    // The height cannot be zero here, as Draw returns early for an empty viewport.
    const float aspect = float(viewport.Width) / float(viewport.Height);
    // The far plane lies well behind the end of the fog, so things fade out before they are cut
    // off. A fog end of 220 gives 330, raised to the minimum of 400; a fog end of 300 gives 450.
    const float far = std::max(_lighting.FogEnd * 1.5f, 400.0f);
    // The engine's axes are left-handed (+X right, +Y up, +Z forward), so the
    // camera looks down its +Z.
    const Mat4 cameraToWorld = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
    const Mat4 projection = glm::perspectiveLH_NO(glm::radians(fov), aspect, c_near, far);
    // The view matrix is the inverse of the camera's placement. Scale on the camera's transform
    // has no effect, since only position and rotation enter it.
    return {position, projection * glm::inverse(cameraToWorld), rotation};
}

bool SceneRendererImpl::ParticlesReady() {
    if (!_particles.IsReady()) _error = _particles.Error();
    return _particles.IsReady();
}

ParticleCamera SceneRendererImpl::ParticleView(const View& view) const {
    // The camera's right and up axes in the world come from turning the unit axes by its rotation.
    // The horizon colour and fog range go along, so particles use the same fog settings as the
    // surfaces.
    return {view.ViewProjection, view.Position,      view.Rotation * Vec3(1, 0, 0), view.Rotation * Vec3(0, 1, 0),
            _lighting.Horizon,   _lighting.FogStart, _lighting.FogEnd};
}

void SceneRendererImpl::Collect(const View& view, FrameStats& stats) {
    const Frustum frustum(view.ViewProjection);
    const std::vector<SceneWalk::Drawn>& drawn = _walk.Renderers();
    // Must come before the loop: the entries are held by reference inside it, and resizing could
    // move them.
    _cache.Resize(drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        Renderer* renderer = drawn[i].Source;
        // A skipped renderer still uses up its walk position, since the cache is addressed by i.
        // Those after it therefore keep their entries when it is switched off.
        if (!renderer->Enabled()) continue;
        MeshFilter* filter = drawn[i].Filter;
        const Mesh* mesh = filter ? filter->GetMesh() : nullptr;
        if (!mesh) continue;
        RendererCache::Entry& kept = _cache.At(i, *renderer);
        const GpuMesh* gpu = RendererCache::MeshOf(kept, *mesh);
        // Only a new or changed mesh gets here. If no GPU copy can be had, the renderer is left
        // out and counted neither as drawn nor as culled, and it is tried again next frame.
        if (!gpu) {
            gpu = _meshes.Get(*mesh);
            if (!gpu) continue;
            RendererCache::KeepMesh(kept, *mesh, gpu);
        }
        const Transform& transform = renderer->Owner().GetTransform();
        // Read this before BoundsCurrent: the check compares the transform's stamp, which counts
        // on LocalToWorld having just been read.
        const Mat4& placed = transform.LocalToWorld();
        if (!RendererCache::BoundsCurrent(kept, transform))
            RendererCache::KeepBounds(kept, transform, Vec3(placed * Vec4(gpu->Center, 1)),
                                      WorldRadius(placed, gpu->Radius));
        // The animators' moves are looks: applied here, to the drawn copy alone.
        Mat4 model = placed;
        // Copies, so that an animator's move below changes this frame's bounds only. The cache
        // keeps the sphere of the unmoved pose, the one its stamp stands for.
        Vec3 center = kept.Center;
        float radius = kept.Radius;
        if (_moves.Moves(renderer->Owner())) {
            model = _moves.Apply(renderer->Owner(), placed);
            center = Vec3(model * Vec4(gpu->Center, 1));
            radius = WorldRadius(model, gpu->Radius);
        }
        // Culling comes before any work on the material, so a shader is not made until something
        // that uses it may be in view.
        if (!frustum.MayTouch(center, radius)) {
            ++stats.Culled;
            continue;
        }
        const Material* material = renderer->DrawnMaterial();
        if (!RendererCache::SurfaceCurrent(kept, material)) RendererCache::KeepSurface(kept, material, LookOf(material));
        const Surface& surface = kept.Look;
        // A painted surface that accepts the object draws it by itself, so it must not enter the
        // list as well. If Add declines, the object goes on as an ordinary one.
        if (surface.MayBePainted && _painted.Add(*renderer, *mesh, model, surface.Color, surface.Emission)) {
            ++stats.Objects;
            continue;
        }
        // Look 2 gives pipeline 4 when opaque and 5 when see-through; DrawBatches takes it apart
        // again with / 2 and % 2.
        const int pipeline = surface.Look * 2 + (surface.Transparent ? 1 : 0);
        // OwnBlock is set only when there is a material, which makes the dereference valid. A
        // block of -1 means the item has none of its own.
        const int block = surface.OwnBlock ? AddBlock(*renderer, *material, model, placed, *gpu, center, radius, surface) : -1;
        _list.Add({pipeline, gpu, model, surface.Color, surface.Emission, glm::length(center - view.Position), block},
                  surface.Transparent);
        ++stats.Objects;
    }
    CollectShadows(frustum);
}

Surface SceneRendererImpl::LookOf(const Material* material) {
    Surface surface = SurfaceOf(material);
    // The number has to be known before _looks is indexed, because this call may add the look.
    surface.Look = LookNumber(material);
    // Both must hold: the shader takes a block and this material has something of its own to put
    // in it. A gem material without that stays in shared batches, which get a plain block when
    // drawn.
    surface.OwnBlock = material && _looks[size_t(surface.Look)].OwnBlock && GemSurface::CarriesOwn(*material);
    return surface;
}

int SceneRendererImpl::AddBlock(const Renderer& renderer, const Material& material, const Mat4& model,
                                const Mat4& placed, const GpuMesh& mesh, const Vec3& center, float radius,
                                const Surface& surface) {
    const TextureId map = _textures.Get(material.GetTexture("_NormalMap"));
    // Appends one block to _blocks. The last matrix is the animator's move alone: model is move
    // times placed, so multiplying by the inverse of placed leaves the move, or about the identity
    // when nothing moves.
    GemSurface::Pack(material, {model, mesh.Center, mesh.Radius, _time, bool(map), model * glm::inverse(placed)},
                     _blocks);
    // A texture is stored even when the material has none, to keep the numbering in step; the flag
    // packed above tells the block whether the map is real.
    _blockTextures.push_back(map ? map : _textures.Flat());
    // A piece the cutter dropped falls freely; only the player's stone shines.
    const auto* body = renderer.Owner().GetComponent<RigidBody>();
    if (!body || body->IsKinematic) _glow.Add(center, radius, surface.Color, material.GetFloat("_Emission"));
    return int(_blockTextures.size()) - 1;
}

void SceneRendererImpl::CollectShadows(const Frustum& frustum) {
    // Emptied each frame before anything is added, so with no shadow in view an empty set is sent.
    _shadowData.clear();
    for (BlobShadow* shadow : _walk.Shadows()) {
        if (!shadow->Enabled() || shadow->Radius <= 0) continue;
        const Transform& t = shadow->Owner().GetTransform();
        // The drop is measured along the transform's own up, so the shadow tilts with its carrier.
        // A drop of 0.5 puts the centre 0.49 below the position.
        const Vec3 up = t.Up();
        // A hair above the ground, so that the ground never shows through it.
        const Vec3 at = t.Position() - up * (shadow->Drop - 0.01f);
        if (!frustum.MayTouch(at, shadow->Radius)) continue;
        const Vec3 across = t.Right() * shadow->Radius;
        const Vec3 along = t.Forward() * shadow->Radius;
        // Twelve floats for each shadow, as c_shadowFloats says. The zeros fill the two axes up to
        // four floats and keep the next shadow aligned.
        _shadowData.insert(_shadowData.end(), {at.x, at.y, at.z, Clamp01(shadow->Opacity), across.x, across.y,
                                               across.z, 0, along.x, along.y, along.z, 0});
    }
}

// ---- drawing ------------------------------------------------------------------------------

std::vector<float> SceneRendererImpl::LitUniforms(const View& view) const {
    // The values carry no names, so their order and sizes must match SurfaceInterface exactly. A
    // uniform added there needs its value at the same place here. The horizon colour goes in
    // twice, once as the fog's colour and once as the sky's.
    std::vector<float> u;
    u.reserve(45);
    Push(u, view.ViewProjection);
    Push(u, view.Position);
    // Lighting() hands out a reference that callers may write to, so the direction is brought to
    // unit length here again. It must not be zero.
    Push(u, glm::normalize(_lighting.SunDirection));
    Push(u, _lighting.SunColor);
    Push(u, _lighting.SkyAmbient);
    Push(u, _lighting.GroundAmbient);
    Push(u, _lighting.Horizon);
    u.insert(u.end(), {_lighting.FogStart, _lighting.FogEnd});
    Push(u, _lighting.SkyTop);
    Push(u, _lighting.Horizon);
    Push(u, _lighting.Ground);
    u.push_back(_time);
    return u;
}

void SceneRendererImpl::DrawSky(const View& view) {
    std::vector<float> u;
    // Same order as the uniforms declared in MakeSkyPipeline.
    Push(u, glm::inverse(view.ViewProjection));
    Push(u, view.Position);
    Push(u, _lighting.SkyTop);
    Push(u, _lighting.Horizon);
    Push(u, _lighting.Ground);
    Bindings b;
    b.VertexBuffers[0] = _skyTriangle;
    _device.ApplyPipeline(_sky);
    _device.ApplyBindings(b);
    _device.ApplyUniforms(u);
    _device.Draw(0, 3);
}

void SceneRendererImpl::DrawBatches(const std::vector<DrawBatch>& batches, const View& view, bool amongTexts) {
    if (batches.empty()) return;
    const std::vector<float> uniforms = LitUniforms(view);
    std::vector<float> own;
    // The pipeline now set on the device, or -1 for none known. Neighbouring batches with the same
    // number skip the switch; after texts have drawn it goes back to -1, as they set a pipeline of
    // their own.
    int applied = -1;
    for (const DrawBatch& batch : batches) {
        // The texts behind this see-through batch go first, so that it covers them.
        if (amongTexts && _texts.Draw(view.ViewProjection, view.Position, _lighting, batch.Distance)) applied = -1;
        if (batch.Pipeline != applied) {
            const Look& look = _looks[size_t(batch.Pipeline / 2)];
            _device.ApplyPipeline(batch.Pipeline % 2 ? look.Transparent : look.Opaque);
            applied = batch.Pipeline;
        }
        Bindings b;
        b.VertexBuffers[0] = batch.Mesh->Vertices;
        b.VertexBuffers[1] = _instances.Id();
        // The instances of all batches share one buffer, so each batch starts at its first
        // instance, counted in bytes.
        b.VertexOffsets[1] = batch.First * c_instanceBytes;
        b.IndexBuffer = batch.Mesh->Indices;
        if (batch.Block >= 0) {
            b.Textures[0] = _blockTextures[size_t(batch.Block)];
            _device.ApplyBindings(b);
            own.assign(uniforms.begin(), uniforms.end());
            // Blocks lie end to end: block 2 starts at twice Floats(). Its values follow the
            // shared ones, the order in which MakeLook declared them.
            const auto first = _blocks.begin() + ptrdiff_t(batch.Block) * GemSurface::Floats();
            own.insert(own.end(), first, first + GemSurface::Floats());
            _device.ApplyUniforms(own);
        } else if (_looks[size_t(batch.Pipeline / 2)].OwnBlock) {
            // Stones with nothing of their own (the carat pickups) share one draw
            // and a block of their mesh: no lines, no polish.
            b.Textures[0] = _textures.Flat();
            _device.ApplyBindings(b);
            own.assign(uniforms.begin(), uniforms.end());
            // Made once and left without properties, so Pack fills the block with what it uses for
            // an unset material. The identity matrix stands in because one block serves many
            // instances, each with a model matrix of its own.
            static const Material c_plain;
            GemSurface::Pack(c_plain, {Mat4(1), batch.Mesh->Center, batch.Mesh->Radius, _time, false}, own);
            _device.ApplyUniforms(own);
        } else {
            _device.ApplyBindings(b);
            _device.ApplyUniforms(uniforms);
        }
        // One draw for the whole batch: IndexCount indices of the mesh, repeated for Count
        // instances.
        _device.Draw(0, batch.Mesh->IndexCount, batch.Count);
    }
}

void SceneRendererImpl::DrawShadows(const View& view) {
    std::vector<float> u;
    Push(u, view.ViewProjection);
    u.push_back(_lighting.ShadowOpacity);
    _shadows.Draw(_shadow, u);
}

FrameStats SceneRendererImpl::Draw(World& world, const Viewport& viewport) {
    FrameStats stats;
    if (!_ready || viewport.Width <= 0 || viewport.Height <= 0) return stats;
    // A copy, taken before any work: the device's counters run on from frame to frame, and the
    // statistics are the difference to the reading at the end.
    const DeviceCounters before = _device.Counters();
    _meshes.ResetCounts();
    _list.Clear();
    _blocks.clear();
    _blockTextures.clear();
    _glow.Clear();
    // Set before Collect, which packs the time into the gem blocks.
    _time = float(world.GetClock().Time);

    // The world's render textures and kernels live on the device that draws it.
    world.Get<Graphics>().UseDevice(_device, _folder);
    // The walk comes first: the camera, the animators, the renderers, the shadows, the particles
    // and the texts are all taken from it.
    _walk.Gather(world.GetScene());
    const View view = CameraView(viewport);
    // Must precede Collect, which asks for each object's move.
    _moves.Prepare(_walk.Animators(), world.GetClock().Time);
    Collect(view, stats);
    _list.Build();
    const ParticleCamera particleView = ParticleView(view);
    _particles.Collect(_walk.ParticleSystems(), particleView);
    // All instance data is sent before the pass begins. If either send fails, the objects, shadows
    // and glow are left out this frame, while the sky, texts and particles are still drawn.
    const bool streamed = _instances.Send(_list.InstanceData()) && _shadows.Send(_shadowData);
    stats.Texts = _texts.Prepare(_walk.Texts(), view.Position, view.ViewProjection);

    ClearAction clear{true, _lighting.Horizon, true, 1};
    if (_device.BeginPass({viewport.Target, viewport.Width, viewport.Height, clear})) {
        DrawSky(view);
        if (streamed) {
            // Opaque things go first so that what is blended afterwards lies over them. Shadows
            // fall on painted surfaces too, and see-through batches come after the glow.
            DrawBatches(_list.Opaque(), view);
            _painted.Draw(LitUniforms(view));
            DrawShadows(view);
            _glow.Draw(view.ViewProjection, view.Position, view.Rotation * Vec3(1, 0, 0),
                       view.Rotation * Vec3(0, 1, 0), _time);
            DrawBatches(_list.Transparent(), view, true);
        }
        // Draws the texts that no see-through batch had to cover. With no such batches this call
        // draws them all, as DrawBatches returns at once for an empty list.
        _texts.Draw(view.ViewProjection, view.Position, _lighting);
        _particles.Draw(particleView);
        _device.EndPass();
    }
    // Only after the pass: the batches point to these GPU copies until the last draw is done.
    _meshes.DropGone();
    _painted.DropGone();

    const DeviceCounters& after = _device.Counters();
    stats.DrawCalls = after.Draws - before.Draws;
    stats.InstancedDraws = after.InstancedDraws - before.InstancedDraws;
    stats.Refusals = after.Refusals - before.Refusals;
    stats.MeshUploads = _meshes.Uploads();
    stats.MeshBytes = _meshes.UploadBytes();
    stats.Particles = _particles.ParticleCount();
    return stats;
}

// ---- the public face ----------------------------------------------------------------------

std::string SceneRenderer::FontBesideShaders(const std::string& shaderFolder) {
    // Works on the text of the path alone and does not touch the disk. Both "assets/shaders" and
    // "assets/shaders/" lead to the font in "assets"; with the trailing slash the path has no file
    // name, so one extra step up removes it first.
    std::filesystem::path shaders = std::filesystem::path(shaderFolder).lexically_normal();
    if (!shaders.has_filename()) shaders = shaders.parent_path();  // "assets/shaders/" names the same folder
    return (shaders.parent_path() / TextRenderer::c_fontFile).string();
}


// Failure does not throw: ask IsReady and Error afterwards. A renderer that is not ready returns
// empty statistics from Draw.
SceneRenderer::SceneRenderer(Device& device, const std::string& shaderFolder, const std::string& fontFile)
    : _impl(std::make_unique<SceneRendererImpl>(
          device, shaderFolder, fontFile.empty() ? FontBesideShaders(shaderFolder) : fontFile)) {}
// Defined here, where SceneRendererImpl is a complete type, as the unique_ptr needs that to delete
// it.
SceneRenderer::~SceneRenderer() = default;
bool SceneRenderer::IsReady() const { return _impl->Ready(); }
const std::string& SceneRenderer::Error() const { return _impl->Error(); }
FrameStats SceneRenderer::Draw(World& world, const Viewport& viewport) { return _impl->Draw(world, viewport); }
// Changes take effect with the next Draw, which reads the values anew each frame.
SceneLighting& SceneRenderer::Lighting() { return _impl->Lighting(); }
size_t SceneRenderer::CachedMeshes() const { return _impl->CachedMeshes(); }
const TextRenderer& SceneRenderer::Texts() const { return _impl->Texts(); }

}  // namespace Engine
