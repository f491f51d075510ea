/*
 * Keeps a list of live render textures and a cache of built programs, both tied to the device in
 * use, and rebuilds or drops them when that device changes. Create, Release, Dispatch and the
 * device calls first go through FollowDevice, so that no handle of a dead device is used. Dispatch
 * records the run, finds or builds its program with ProgramOf, then hands it to the device as a
 * kernel or to DrawFill as a pass. The record lasts until the next Input phase clears it.
 */
#include "engine/render/Graphics.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/render/ComputeShader.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderFiles.h"

namespace Engine {

using namespace Gpu;

namespace {

// ARGBHalf leaves the switch and shares the last return, so a value outside the enum also gets
// four half-float channels.
TextureFormat FormatOf(RenderTextureFormat format) {
    switch (format) {
        case RenderTextureFormat::RHalf: return TextureFormat::R16F;
        case RenderTextureFormat::RGHalf: return TextureFormat::Rg16F;
        case RenderTextureFormat::ARGBHalf: break;
    }
    return TextureFormat::Rgba16F;
}

// Vectors come before floats. Dispatch passes on the shader's UniformBlock as it is, so the block
// must be packed in this same order.
std::vector<UniformDecl> UniformsOf(const ComputeShader& shader) {
    std::vector<UniformDecl> uniforms;
    for (auto& name : shader.Vectors) uniforms.push_back({name, UniformType::Vec4});
    for (auto& name : shader.Floats) uniforms.push_back({name, UniformType::Float});
    return uniforms;
}

}  // namespace

Graphics::Graphics(World& world) {
    // A frame's record starts with the frame; the null device keeps no more than that either.
    world.AddHook(World::Phase::Input, [this] {
        _frame.clear();
        _own.ClearRecord();
    });
}

// A texture can outlive this object, so its pointer back is cleared along with its storage.
// FollowDevice comes first because freeing calls into the device, which may already be gone.
Graphics::~Graphics() {
    FollowDevice();
    for (RenderTexture* texture : _live) {
        FreeStorage(*texture, true);
        texture->_graphics = nullptr;
    }
    _live.clear();
    FreePrograms(true);
}

// FollowDevice must run before the addresses are compared: a new device could sit where a dead one
// was, and would otherwise pass for the one in use and get no storage. Giving the same device and
// folder again changes nothing, so programs stay built.
void Graphics::UseDevice(Gpu::Device& device, const std::string& shaderFolder) {
    FollowDevice();
    if (&device != _device) {
        SwitchTo(device, &device != &_own, shaderFolder);
    } else if (shaderFolder != _folder) {
        // Programs come from the new folder; the textures and what they hold stay.
        FreePrograms(true);
        _folder = shaderFolder;
    }
}

// While an outside device is in use the folder is only remembered; FollowDevice takes it up when
// that device dies.
void Graphics::SetShaderFolder(const std::string& folder) {
    _ownFolder = folder;
    if (!_external) UseDevice(_own, folder);
}

Gpu::Device& Graphics::Device() {
    FollowDevice();
    return *_device;
}

void Graphics::FollowDevice() {
    // The own device needs no check, since it lives as long as this object. For another, the
    // expired weak pointer is the sign that it has been destroyed.
    if (!_external || !_deviceAlive.expired()) return;
    // The device went, and everything made on it with it: start again on our own.
    for (RenderTexture* texture : _live) FreeStorage(*texture, false);
    // False means the handles are forgotten without a destroy call, as there is no device left to
    // take it.
    FreePrograms(false);
    _device = &_own;
    _external = false;
    _folder = _ownFolder;
    for (RenderTexture* texture : _live) MakeStorage(*texture);
}

// Storage and programs are freed while _device still points at the old device, because their
// handles mean nothing to the new one. Only then is the pointer changed and storage made again for
// each live texture.
void Graphics::SwitchTo(Gpu::Device& device, bool external, const std::string& folder) {
    for (RenderTexture* texture : _live) FreeStorage(*texture, true);
    FreePrograms(true);
    _device = &device;
    _external = external;
    _deviceAlive = device.Lifetime();
    _folder = folder;
    for (RenderTexture* texture : _live) MakeStorage(*texture);
}

// ---- render textures --------------------------------------------------------------------

bool Graphics::Create(RenderTexture& texture) {
    FollowDevice();
    // A texture that fails here or in MakeStorage is not listed as live and gets no pointer to
    // this object, so Dispatch turns it down.
    if (texture._width <= 0 || texture._height <= 0) return false;
    if (!MakeStorage(texture)) return false;
    texture._graphics = this;
    _live.push_back(&texture);
    return true;
}

void Graphics::Release(RenderTexture& texture) {
    FollowDevice();
    auto found = std::find(_live.begin(), _live.end(), &texture);
    // Releasing a texture that is not live does nothing, so a second Release is harmless.
    if (found == _live.end()) return;
    FreeStorage(texture, true);
    texture._graphics = nullptr;
    _live.erase(found);
}

bool Graphics::MakeStorage(RenderTexture& texture) {
    TextureDesc desc;
    desc.Width = texture._width;
    desc.Height = texture._height;
    desc.Format = FormatOf(texture._format);
    desc.Storage = texture.EnableRandomWrite;
    desc.Label = texture.Name;
    texture._texture = _device->MakeTexture(desc);
    return bool(texture._texture);
}

// The target goes before the texture it draws into. Both handles are cleared even when the device
// is gone, and the empty target makes DrawFill build a new one on the next pass.
void Graphics::FreeStorage(RenderTexture& texture, bool deviceAlive) {
    if (deviceAlive) {
        if (texture._target) _device->DestroyTarget(texture._target);
        if (texture._texture) _device->DestroyTexture(texture._texture);
    }
    texture._target = {};
    texture._texture = {};
}

// ---- kernels ------------------------------------------------------------------------------

void Graphics::FreePrograms(bool deviceAlive) {
    if (deviceAlive) {
        // A program that failed halfway may hold a shader without a pipeline, so each handle is
        // tested by itself.
        for (Program& p : _programs) {
            if (p.Kernel) _device->DestroyCompute(p.Kernel);
            if (p.FillPipeline) _device->DestroyPipeline(p.FillPipeline);
            if (p.Fill) _device->DestroyShader(p.Fill);
        }
        if (_triangle) _device->DestroyBuffer(_triangle);
    }
    _programs.clear();
    _triangle = {};
}

// Programs are built on first use and found again by the shader's id. A failed one stays in the
// list, so its error is logged once and not on each dispatch. The pointer returned is good only
// until another program is added or the list is cleared, since the vector may move its elements.
Graphics::Program* Graphics::ProgramOf(const ComputeShader& shader) {
    for (Program& p : _programs)
        if (p.Shader == shader.Id()) return p.Failed ? nullptr : &p;
    Program& program = _programs.emplace_back();
    program.Shader = shader.Id();
    const bool made = _device->SupportsCompute() ? MakeKernel(program, shader) : MakeFill(program, shader);
    if (made) return &program;
    program.Failed = true;
    return nullptr;
}

bool Graphics::MakeKernel(Program& program, const ComputeShader& shader) {
    std::string error;
    auto desc = ReadComputeFile(_folder, shader.Source, UniformsOf(shader), shader.Textures, error);
    if (desc) program.Kernel = _device->MakeCompute(*desc);
    if (!desc || !program.Kernel) {
        // Without a desc the file could not be read and the reader's message applies; otherwise
        // the device refused it.
        Log::Error("graphics: " + (desc ? _device->LastError() : error));
        return false;
    }
    return true;
}

bool Graphics::MakeFill(Program& program, const ComputeShader& shader) {
    ShaderInterface fill{{"a_corner"}, UniformsOf(shader), {}};
    // The target size is declared last because DrawFill appends it to the end of the block.
    fill.Uniforms.push_back({"u_targetSize", UniformType::Vec2});
    std::string error;
    auto desc = ReadShaderFiles(_folder, shader.Source, shader.Source, fill, error);
    if (desc) program.Fill = _device->MakeShader(*desc);
    if (program.Fill) {
        PipelineDesc pipeline;
        pipeline.Shader = program.Fill;
        // Two 4-byte floats for each corner.
        pipeline.Layout.Strides[0] = 8;
        pipeline.Layout.Attributes = {{0, VertexFormat::Float2, 0, 0}};
        pipeline.State = {BlendMode::Alpha, false, false, CullMode::None, 0};
        pipeline.Indices = IndexType::None;
        pipeline.Label = shader.Source + " pass";
        program.FillPipeline = _device->MakePipeline(pipeline);
    }
    if (program.FillPipeline && !_triangle) {
        // The long edge from (3, -1) to (-1, 3) passes through (1, 1), so this one triangle covers
        // the whole clip square from -1 to 1. It is made once and shared by all pass programs.
        const float corners[] = {-1, -1, 3, -1, -1, 3};
        _triangle = _device->MakeBuffer({BufferKind::Vertex, BufferUsage::Immutable, sizeof(corners),
                                         std::as_bytes(std::span<const float>(corners)), "pass triangle"});
    }
    if (!desc || !program.FillPipeline || !_triangle) {
        Log::Error("graphics: " + (desc ? _device->LastError() : error));
        return false;
    }
    return true;
}

bool Graphics::Dispatch(ComputeShader& shader, std::array<int, 3> groups) {
    FollowDevice();
    DispatchRecord record{shader.Source, groups, shader.UniformBlock(), {}};
    std::vector<RenderTexture*> textures;
    for (size_t i = 0; i < shader.Textures.size(); ++i) {
        RenderTexture* texture = shader.TextureAt(i);
        // A texture that is missing or not live on this object stops the run before it is
        // recorded.
        if (!texture || texture->_graphics != this) return false;
        textures.push_back(texture);
        record.Textures.push_back(texture->Id());
    }
    // Recorded ahead of the returns below, so runs with no groups and runs whose program fails are
    // listed too. The list gets a copy, which lets the uniforms be moved out of the record later.
    _frame.push_back(record);
    // Without a folder the own device has no program to run: the record is all there is.
    if (_folder.empty()) return true;
    if (groups[0] <= 0 || groups[1] <= 0 || groups[2] <= 0) return true;
    Program* program = ProgramOf(shader);
    if (!program) return false;
    // A program holds either a kernel or a fill, by what the device supports. The pass writes to
    // the first texture, so it can't run without one.
    if (program->Fill) {
        if (textures.empty()) return false;
        return DrawFill(*program, shader, groups, std::move(record.Uniforms), *textures[0]);
    }
    DispatchDesc desc;
    desc.Program = program->Kernel;
    desc.Uniforms = record.Uniforms;
    for (size_t i = 0; i < textures.size() && i < size_t(c_maxImages); ++i) desc.Images[i] = textures[i]->_texture;
    std::copy(groups.begin(), groups.end(), desc.Groups);
    return _device->Dispatch(desc);
}

bool Graphics::DrawFill(Program& program, const ComputeShader& shader, std::array<int, 3> groups,
                        std::vector<float> block, RenderTexture& target) {
    // Made on the first pass and kept with the texture until its storage is freed.
    if (!target._target) {
        target._target = _device->MakeTarget({target._width, target._height, false, target.Name, target._texture});
        if (!target._target) return false;
    }
    // The texels the kernel's groups would visit, and no others.
    const int width = std::min(target._width, groups[0] * shader.GroupWidth);
    const int height = std::min(target._height, groups[1] * shader.GroupHeight);
    block.insert(block.end(), {float(target._width), float(target._height)});
    Bindings bindings;
    bindings.VertexBuffers[0] = _triangle;
    // Nothing is cleared, as the pass blends over what the texture already holds.
    ClearAction keep{false, {}, false, 1};
    if (!_device->BeginPass({target._target, width, height, keep})) return false;
    // One stamp, as a kernel of one group deep writes each texel once.
    const bool drawn = _device->ApplyPipeline(program.FillPipeline) && _device->ApplyBindings(bindings) &&
                       _device->ApplyUniforms(block) && _device->Draw(0, 3);
    // EndPass stands first so that the pass is closed even when a step of the drawing failed.
    return _device->EndPass() && drawn;
}

}  // namespace Engine
