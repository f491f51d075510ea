/*
 * Checks requests to the graphics device and passes the valid ones to the Do methods, which carry
 * them out. Resources are records in tables looked up by id, so a destroyed one is found out as
 * stale wherever its id is used again. A frame goes BeginPass, ApplyPipeline, ApplyBindings,
 * ApplyUniforms, Draw, EndPass; _inPass, _pipeline, _bound and _uniformsSet track how far it has
 * come, and a call out of order is refused. Refusals leave a reason in _lastError and are counted,
 * and the counters of work grow only for calls that passed their checks.
 */
#include "engine/render/gpu/Device.h"

namespace Engine::Gpu {

namespace {

// Bytes per index; 0 for a pipeline without indices, which CheckDrawRange tests for first.
int IndexSize(IndexType type) { return type == IndexType::UInt16 ? 2 : type == IndexType::UInt32 ? 4 : 0; }

}  // namespace

// Returns false so that a bool method can return it directly. Methods that give an id discard it
// with the comma operator and return an empty id.
bool Device::Refuse(std::string reason) {
    _lastError = std::move(reason);
    ++_counters.Refusals;
    return false;
}

size_t Device::LiveResources() const {
    return _buffers.Count() + _textures.Count() + _shaders.Count() + _pipelines.Count() + _targets.Count() +
           _computes.Count();
}

// Pipelines have no Do call, as they exist only as records here. The tables are emptied after the
// loops, since the Do calls still need the records.
void Device::DestroyAll() {
    _buffers.ForEach([this](BufferId, BufferRecord& r) { DoDestroyBuffer(r); });
    _textures.ForEach([this](TextureId, TextureRecord& r) { DoDestroyTexture(r); });
    _shaders.ForEach([this](ShaderId, ShaderRecord& r) { DoDestroyShader(r); });
    _targets.ForEach([this](TargetId, TargetRecord& r) { DoDestroyTarget(r); });
    _computes.ForEach([this](ComputeId, ComputeRecord& r) { DoDestroyCompute(r); });
    _buffers = {};
    _textures = {};
    _shaders = {};
    _pipelines = {};
    _targets = {};
    _computes = {};
}

// ---- buffers ----------------------------------------------------------------------

BufferId Device::MakeBuffer(const BufferDesc& desc) {
    if (desc.Size == 0) return Refuse("buffer '" + desc.Label + "': size 0"), BufferId{};
    if (desc.Data.size() > desc.Size) return Refuse("buffer '" + desc.Label + "': data larger than its size"), BufferId{};
    // Larger data was refused above, so this catches data that is too short; UpdateBuffer could
    // not fill in the rest later, as it refuses immutable buffers.
    if (desc.Usage == BufferUsage::Immutable && desc.Data.size() != desc.Size)
        return Refuse("buffer '" + desc.Label + "': an immutable buffer needs all its data at once"), BufferId{};
    BufferRecord record{desc.Kind, desc.Usage, desc.Size, desc.Label};
    // The record enters the table only once the resource is made, so a failure leaves neither an
    // id nor a count behind.
    if (!DoMakeBuffer(record, desc.Data)) return {};
    // A dynamic buffer may start without data, which is no upload.
    if (!desc.Data.empty()) {
        ++_counters.BufferUploads;
        _counters.UploadBytes += desc.Data.size();
    }
    return _buffers.Add(std::move(record));
}

bool Device::UpdateBuffer(BufferId id, std::span<const std::byte> data) {
    BufferRecord* record = _buffers.Get(id);
    if (!record) return Refuse("update of a stale buffer");
    if (record->Usage != BufferUsage::Dynamic) return Refuse("buffer '" + record->Label + "': immutable");
    if (data.size() > record->Size) return Refuse("buffer '" + record->Label + "': update past its end");
    // Nothing to write is a success, but not counted as an upload.
    if (data.empty()) return true;
    DoUpdateBuffer(*record, data);
    ++_counters.BufferUploads;
    _counters.UploadBytes += data.size();
    return true;
}

bool Device::DestroyBuffer(BufferId id) {
    // Remove hands the record out of the table, so the id is already stale when the resource is
    // freed and a second destroy is refused.
    auto record = _buffers.Remove(id);
    if (!record) return Refuse("destroy of a stale buffer");
    DoDestroyBuffer(*record);
    return true;
}

// ---- textures ---------------------------------------------------------------------

TextureId Device::MakeTexture(const TextureDesc& desc) {
    if (desc.Width <= 0 || desc.Height <= 0) return Refuse("texture '" + desc.Label + "': empty size"), TextureId{};
    if (!desc.Rgba8.empty() && desc.Format != TextureFormat::Rgba8)
        return Refuse("texture '" + desc.Label + "': a float texture takes no pixel data"), TextureId{};
    // Four bytes a pixel: 2 by 3 pixels need exactly 24. Widening each factor first keeps the
    // product from overflowing an int.
    if (!desc.Rgba8.empty() && desc.Rgba8.size() != size_t(desc.Width) * size_t(desc.Height) * 4)
        return Refuse("texture '" + desc.Label + "': pixel data does not match its size"), TextureId{};
    TextureRecord record{desc.Width, desc.Height, desc.Label, 0, desc.Format, desc.Storage};
    if (!DoMakeTexture(record, desc)) return {};
    // A texture made without pixels is valid and counts no upload.
    if (!desc.Rgba8.empty()) ++_counters.TextureUploads;
    return _textures.Add(std::move(record));
}

bool Device::DestroyTexture(TextureId id) {
    auto record = _textures.Remove(id);
    if (!record) return Refuse("destroy of a stale texture");
    DoDestroyTexture(*record);
    return true;
}

// ---- shaders and pipelines ----------------------------------------------------------

ShaderId Device::MakeShader(const ShaderDesc& desc) {
    const std::string label = desc.VertexName + " + " + desc.FragmentName;
    // A sampler's place in this list is its texture unit in ApplyBindings, so the list must not be
    // longer than the units there are.
    if (desc.Samplers.size() > size_t(c_maxTextures)) return Refuse(label + ": too many samplers"), ShaderId{};
    if (desc.Attributes.size() > size_t(c_maxAttributes)) return Refuse(label + ": too many attributes"), ShaderId{};
    ShaderRecord record;
    record.Uniforms = desc.Uniforms;
    record.Samplers = desc.Samplers;
    record.Attributes = desc.Attributes;
    record.Label = label;
    // Adds up the floats of one whole uniform block, the size ApplyUniforms later insists on: a
    // Mat4 and an array of four Vec3 make 16 + 12 = 28.
    for (auto& u : desc.Uniforms) {
        if (u.Count < 1) return Refuse(label + ": uniform " + u.Name + " has no elements"), ShaderId{};
        record.UniformFloats += FloatsOf(u.Type) * u.Count;
    }
    if (!DoMakeShader(record, desc)) return {};
    return _shaders.Add(std::move(record));
}

bool Device::DestroyShader(ShaderId id) {
    auto record = _shaders.Remove(id);
    if (!record) return Refuse("destroy of a stale shader");
    DoDestroyShader(*record);
    return true;
}

// Compares a pipeline's vertex layout with its shader's inputs, so that a mismatch is reported
// when the pipeline is made and not at a draw.
bool Device::CheckLayout(const PipelineDesc& desc, const ShaderRecord& shader) {
    if (desc.Layout.Attributes.size() > size_t(c_maxAttributes))
        return Refuse("pipeline '" + desc.Label + "': too many attributes");
    for (auto& a : desc.Layout.Attributes) {
        // Must come before the checks below, whose messages use the location as an index into the
        // shader's attributes.
        if (a.Location < 0 || size_t(a.Location) >= shader.Attributes.size())
            return Refuse("pipeline '" + desc.Label + "': attribute location " + std::to_string(a.Location) +
                          " is not an input of " + shader.Label);
        // The range test comes first, as the buffer number then indexes the strides.
        if (a.Buffer < 0 || a.Buffer >= c_maxVertexBuffers || desc.Layout.Strides[a.Buffer] <= 0)
            return Refuse("pipeline '" + desc.Label + "': attribute " + shader.Attributes[a.Location] +
                          " reads a buffer without a stride");
        // Each component takes 4 bytes: four floats at offset 36 end at 52, which fits a stride of
        // 52 but not one of 48.
        if (a.Offset < 0 || a.Offset + ComponentsOf(a.Format) * 4 > desc.Layout.Strides[a.Buffer])
            return Refuse("pipeline '" + desc.Label + "': attribute " + shader.Attributes[a.Location] +
                          " runs past its vertex");
    }
    return true;
}

// Only keeps a copy of the description; the Do call comes when the pipeline is applied. It holds
// the shader's id and does not own the shader, which may be destroyed first, so ApplyPipeline
// looks it up again.
PipelineId Device::MakePipeline(const PipelineDesc& desc) {
    const ShaderRecord* shader = _shaders.Get(desc.Shader);
    if (!shader) return Refuse("pipeline '" + desc.Label + "': stale shader"), PipelineId{};
    if (!CheckLayout(desc, *shader)) return {};
    return _pipelines.Add(PipelineRecord{desc});
}

bool Device::DestroyPipeline(PipelineId id) {
    if (!_pipelines.Remove(id)) return Refuse("destroy of a stale pipeline");
    // Without this the current pipeline would be a stale id; cleared, it makes the next bindings,
    // uniforms or draw be refused until another is applied.
    if (id == _pipeline) _pipeline = {};
    return true;
}

// ---- targets ------------------------------------------------------------------------

TargetId Device::MakeTarget(const TargetDesc& desc) {
    if (desc.Width <= 0 || desc.Height <= 0) return Refuse("target '" + desc.Label + "': empty size"), TargetId{};
    const TextureRecord* color = nullptr;
    // The colour texture is optional: without one the null record is passed on. With one, it must
    // be a storage texture of exactly the target's size.
    if (desc.Color) {
        color = _textures.Get(desc.Color);
        if (!color || !color->Storage)
            return Refuse("target '" + desc.Label + "': its texture is stale or not a storage texture"), TargetId{};
        if (color->Width != desc.Width || color->Height != desc.Height)
            return Refuse("target '" + desc.Label + "': not the size of its texture"), TargetId{};
    }
    TargetRecord record{desc};
    if (!DoMakeTarget(record, color)) return {};
    return _targets.Add(std::move(record));
}

bool Device::DestroyTarget(TargetId id) {
    // The open pass may be drawing into this target.
    if (_inPass) return Refuse("target destroyed inside a pass");
    auto record = _targets.Remove(id);
    if (!record) return Refuse("destroy of a stale target");
    DoDestroyTarget(*record);
    return true;
}

// ---- passes and draws -------------------------------------------------------------------

bool Device::BeginPass(const PassDesc& pass) {
    if (_inPass) return Refuse("a pass begun inside another");
    if (pass.Width <= 0 || pass.Height <= 0) return Refuse("a pass with an empty viewport");
    const TargetRecord* target = nullptr;
    // An empty id stands for the default framebuffer and is passed on as a null record.
    if (pass.Target) {
        target = _targets.Get(pass.Target);
        if (!target) return Refuse("a pass on a stale target");
        // A target keeps only its texture's id, and DestroyTexture does not look for targets that
        // use it, so the loss is found here.
        if (target->Desc.Color && !_textures.Get(target->Desc.Color))
            return Refuse("a pass on target '" + target->Desc.Label + "' whose texture was destroyed");
    }
    _inPass = true;
    // Nothing carries over from an earlier pass: each one must apply its own pipeline, bindings
    // and uniforms.
    _pipeline = {};
    _bound = _uniformsSet = false;
    ++_counters.Passes;
    DoBeginPass(pass, target);
    return true;
}

bool Device::ApplyPipeline(PipelineId id) {
    if (!_inPass) return Refuse("pipeline applied outside a pass");
    const PipelineRecord* pipeline = _pipelines.Get(id);
    if (!pipeline) return Refuse("stale pipeline applied");
    const ShaderRecord* shader = _shaders.Get(pipeline->Desc.Shader);
    if (!shader) return Refuse("pipeline '" + pipeline->Desc.Label + "' applied after its shader was destroyed");
    _pipeline = id;
    // Bindings and uniforms were checked against the previous pipeline, so both must be given
    // again.
    _bound = false;
    // A shader without uniforms counts as set, so that Draw does not ask for an empty block.
    _uniformsSet = shader->UniformFloats == 0;
    ++_counters.PipelineApplies;
    DoApplyPipeline(id, *pipeline, *shader);
    return true;
}

bool Device::ApplyBindings(const Bindings& bindings) {
    const PipelineRecord* pipeline = _pipelines.Get(_pipeline);
    if (!_inPass || !pipeline) return Refuse("bindings applied without a pipeline");
    // Only buffers the layout reads are looked at; the other slots may stay empty.
    for (auto& a : pipeline->Desc.Layout.Attributes) {
        const BufferRecord* buffer = _buffers.Get(bindings.VertexBuffers[a.Buffer]);
        if (!buffer || buffer->Kind != BufferKind::Vertex)
            return Refuse("pipeline '" + pipeline->Desc.Label + "': vertex buffer " + std::to_string(a.Buffer) +
                          " is stale or not a vertex buffer");
    }
    if (pipeline->Desc.Indices != IndexType::None) {
        const BufferRecord* index = _buffers.Get(bindings.IndexBuffer);
        if (!index || index->Kind != BufferKind::Index)
            return Refuse("pipeline '" + pipeline->Desc.Label + "': index buffer stale or not an index buffer");
    }
    const ShaderRecord* shader = _shaders.Get(pipeline->Desc.Shader);
    for (size_t unit = 0; unit < shader->Samplers.size(); ++unit)
        if (!_textures.Get(bindings.Textures[unit]))
            return Refuse("pipeline '" + pipeline->Desc.Label + "': texture for " + shader->Samplers[unit] + " is stale");
    // Kept because Draw looks the buffers up again. A refused call returns before this line, so
    // the earlier bindings stay in force.
    _bindings = bindings;
    _bound = true;
    DoApplyBindings(bindings);
    return true;
}

bool Device::ApplyUniforms(std::span<const float> block) {
    const PipelineRecord* pipeline = _pipelines.Get(_pipeline);
    if (!_inPass || !pipeline) return Refuse("uniforms applied without a pipeline");
    const ShaderRecord& shader = *_shaders.Get(pipeline->Desc.Shader);
    // The block is a bare run of floats in the order the uniforms were declared. Only its length
    // can be checked, so two uniforms of the same size swapped by the caller go unnoticed.
    if (block.size() != size_t(shader.UniformFloats))
        return Refuse(shader.Label + ": uniform block of " + std::to_string(block.size()) + " floats, expected " +
                      std::to_string(shader.UniformFloats));
    // Holds for all further draws until another pipeline is applied or the pass ends.
    _uniformsSet = true;
    DoApplyUniforms(shader, block);
    return true;
}

bool Device::CheckDrawRange(const PipelineRecord& pipeline, int first, int count) {
    if (first < 0 || count < 0) return Refuse("a draw with a negative range");
    if (pipeline.Desc.Indices != IndexType::None) {
        // The buffer was live when bound but may have been destroyed since, so it is looked up
        // again at each draw.
        const BufferRecord* index = _buffers.Get(_bindings.IndexBuffer);
        if (!index) return Refuse("the bound index buffer was destroyed");
        // The end in bytes: 18 indices of 4 bytes from index 30 need a buffer of at least 48 * 4 =
        // 192 bytes, plus the bound offset.
        size_t end = size_t(_bindings.IndexOffset) + size_t(first + count) * IndexSize(pipeline.Desc.Indices);
        if (end > index->Size) return Refuse("pipeline '" + pipeline.Desc.Label + "': draw past the index buffer");
    }
    for (auto& a : pipeline.Desc.Layout.Attributes)
        if (!_buffers.Get(_bindings.VertexBuffers[a.Buffer])) return Refuse("a bound vertex buffer was destroyed");
    return true;
}

bool Device::Draw(int first, int count, int instances) {
    const PipelineRecord* pipeline = _pipelines.Get(_pipeline);
    if (!_inPass || !pipeline) return Refuse("draw without a pipeline");
    // These flags are what enforces the order of calls: bindings and uniforms must both follow the
    // latest ApplyPipeline.
    if (!_bound) return Refuse("pipeline '" + pipeline->Desc.Label + "': draw without bindings");
    if (!_uniformsSet) return Refuse("pipeline '" + pipeline->Desc.Label + "': draw without uniforms");
    if (instances < 1) return Refuse("a draw of no instances");
    if (!CheckDrawRange(*pipeline, first, count)) return false;
    // An empty draw still has to pass the checks above, but it then succeeds without being counted
    // or sent on.
    if (count == 0) return true;
    ++_counters.Draws;
    if (instances > 1) ++_counters.InstancedDraws;
    // A plain draw adds one here, so this is the number of copies drawn, while Draws is the number
    // of calls.
    _counters.Instances += instances;
    DoDraw(*pipeline, first, count, instances);
    return true;
}

bool Device::EndPass() {
    if (!_inPass) return Refuse("end of a pass that was not begun");
    _inPass = false;
    // Clearing the state makes a draw after the pass be refused, even though its pipeline still
    // exists.
    _pipeline = {};
    _bound = _uniformsSet = false;
    DoEndPass();
    return true;
}

bool Device::ReadPixels(TargetId target, int x, int y, int width, int height, std::vector<uint8_t>& rgba) {
    if (_inPass) return Refuse("pixels read inside a pass");
    // Stays null for the default framebuffer. The rectangle is held against the bounds only for a
    // target, whose size is on record.
    const TargetRecord* record = nullptr;
    if (target) {
        record = _targets.Get(target);
        if (!record) return Refuse("pixels read from a stale target");
        if (x < 0 || y < 0 || x + width > record->Desc.Width || y + height > record->Desc.Height)
            return Refuse("pixels read outside target '" + record->Desc.Label + "'");
    }
    if (width <= 0 || height <= 0) return Refuse("pixels read from an empty rectangle");
    // Four bytes a pixel, zeroed before the read. A refused call leaves the caller's vector alone,
    // but a read that fails later has already replaced its contents.
    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    return DoReadPixels(record, x, y, width, height, rgba);
}

// ---- compute ------------------------------------------------------------------------------

ComputeId Device::MakeCompute(const ComputeDesc& desc) {
    // Compute is optional, so a caller must be ready for an empty id and do without the kernel.
    if (!SupportsCompute()) return Refuse(desc.Name + ": this device runs no compute kernels"), ComputeId{};
    if (desc.Images.size() > size_t(c_maxImages)) return Refuse(desc.Name + ": too many images"), ComputeId{};
    ComputeRecord record;
    record.Uniforms = desc.Uniforms;
    record.Images = desc.Images;
    record.Label = desc.Name;
    // The same sum as for a shader; Dispatch compares its block against it.
    for (auto& u : desc.Uniforms) {
        if (u.Count < 1) return Refuse(desc.Name + ": uniform " + u.Name + " has no elements"), ComputeId{};
        record.UniformFloats += FloatsOf(u.Type) * u.Count;
    }
    if (!DoMakeCompute(record, desc)) return {};
    return _computes.Add(std::move(record));
}

bool Device::DestroyCompute(ComputeId id) {
    auto record = _computes.Remove(id);
    if (!record) return Refuse("destroy of a stale compute kernel");
    DoDestroyCompute(*record);
    return true;
}

bool Device::Dispatch(const DispatchDesc& desc) {
    // Kernels run between passes, so work that a pass depends on must be dispatched before
    // BeginPass.
    if (_inPass) return Refuse("a kernel dispatched inside a pass");
    const ComputeRecord* program = _computes.Get(desc.Program);
    if (!program) return Refuse("dispatch of a stale compute kernel");
    if (desc.Uniforms.size() != size_t(program->UniformFloats))
        return Refuse(program->Label + ": uniform block of " + std::to_string(desc.Uniforms.size()) +
                      " floats, expected " + std::to_string(program->UniformFloats));
    // Images are matched by position, as samplers are, and each must have been made as a storage
    // texture.
    for (size_t unit = 0; unit < program->Images.size(); ++unit) {
        const TextureRecord* texture = _textures.Get(desc.Images[unit]);
        if (!texture || !texture->Storage)
            return Refuse(program->Label + ": image " + program->Images[unit] + " is stale or not a storage texture");
    }
    // Runs before the test for zero, so that groups of 0, -1, 1 are refused and not taken for an
    // empty dispatch.
    for (int g : desc.Groups)
        if (g < 0) return Refuse(program->Label + ": a negative group count");
    // A zero in any direction means no groups at all, which is a success with nothing to run or
    // count.
    if (desc.Groups[0] == 0 || desc.Groups[1] == 0 || desc.Groups[2] == 0) return true;
    ++_counters.Dispatches;
    // Groups of 2, 3 and 4 add 24. The first factor is widened so that the whole product is worked
    // out as a long.
    _counters.Groups += long(desc.Groups[0]) * desc.Groups[1] * desc.Groups[2];
    DoDispatch(*program, desc);
    return true;
}

bool Device::ReadTexture(TextureId id, std::vector<float>& rgba) {
    if (_inPass) return Refuse("a texture read inside a pass");
    const TextureRecord* texture = _textures.Get(id);
    if (!texture) return Refuse("read of a stale texture");
    // The result is floats, so byte textures are turned away, as are float ones made without
    // storage.
    if (texture->Format == TextureFormat::Rgba8 || !texture->Storage)
        return Refuse("texture '" + texture->Label + "': only float storage textures are read back");
    // Four floats a texel, so a 16 by 16 texture gives 1024. As in ReadPixels, the vector is
    // replaced before the read is tried.
    rgba.assign(size_t(texture->Width) * size_t(texture->Height) * 4, 0.0f);
    return DoReadTexture(*texture, rgba);
}

}  // namespace Engine::Gpu
