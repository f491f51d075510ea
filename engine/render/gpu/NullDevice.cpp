/*
 * Stands in for the GPU by keeping bytes and lists in memory. Pipeline, binding and uniform calls
 * only set current state, and each draw snapshots that state into a list that can be inspected
 * afterwards. Buffer contents live in a map keyed by made-up native names. Nothing is rasterised,
 * so pixel reads return the last clear colour.
 */
#include "engine/render/gpu/NullDevice.h"

#include <algorithm>
#include <cmath>

namespace Engine::Gpu {

// Empties the lists only; the current pipeline, bindings, uniforms, clear colour and buffer
// contents carry over to later draws.
void NullDevice::ClearRecord() {
    _draws.clear();
    _applied.clear();
    _dispatches.clear();
}

bool NullDevice::DoMakeBuffer(BufferRecord& record, std::span<const std::byte> data) {
    // Incrementing first makes names start at 1, leaving 0 for no native resource.
    record.Native = ++_nextName;
    auto& bytes = _contents[record.Native];
    // Bytes past the given data read as zero: Size 16 with 4 bytes of data leaves 12 zeros.
    bytes.assign(record.Size, std::byte{0});
    std::copy(data.begin(), data.end(), bytes.begin());
    return true;
}

void NullDevice::DoUpdateBuffer(BufferRecord& record, std::span<const std::byte> data) {
    // Overwrites from the start and never grows the storage, so data must fit within the buffer's
    // size; any tail keeps its old bytes.
    std::copy(data.begin(), data.end(), _contents[record.Native].begin());
}

std::span<const std::byte> NullDevice::BufferContents(BufferId id) const {
    const BufferRecord* record = Buffer(id);
    if (!record) return {};
    auto found = _contents.find(record->Native);
    return found == _contents.end() ? std::span<const std::byte>{} : std::span<const std::byte>(found->second);
}

bool NullDevice::DoMakeShader(ShaderRecord& record, const ShaderDesc& desc) {
    // No compiler here, but a source that could never compile anywhere is refused
    // as the GL device would refuse it, so a test without a GPU still catches it.
    auto versioned = [](const std::string& source) { return source.rfind("#version 300 es", 0) == 0; };
    if (!versioned(desc.VertexSource)) return Refuse(desc.VertexName + ": not a \"#version 300 es\" shader");
    if (!versioned(desc.FragmentSource)) return Refuse(desc.FragmentName + ": not a \"#version 300 es\" shader");
    // 0 rather than -1, which would mark the uniform as dropped by the driver.
    record.UniformLocations.assign(desc.Uniforms.size(), 0);
    record.SamplerLocations.assign(desc.Samplers.size(), 0);
    return true;
}

bool NullDevice::DoMakeCompute(ComputeRecord& record, const ComputeDesc& desc) {
    // As with the draw shaders: a source that names no compute version could not compile anywhere.
    if (desc.Source.rfind("#version 310 es", 0) != 0)
        return Refuse(desc.Name + ": not a \"#version 310 es\" compute kernel");
    record.UniformLocations.assign(desc.Uniforms.size(), 0);
    return true;
}

void NullDevice::DoDispatch(const ComputeRecord&, const DispatchDesc& desc) {
    RecordedDispatch d;
    d.Program = desc.Program;
    std::copy(std::begin(desc.Images), std::end(desc.Images), std::begin(d.Images));
    std::copy(std::begin(desc.Groups), std::end(desc.Groups), std::begin(d.Groups));
    // Copied because the span is only a view of the caller's floats.
    d.Uniforms.assign(desc.Uniforms.begin(), desc.Uniforms.end());
    _dispatches.push_back(std::move(d));
}

void NullDevice::DoBeginPass(const PassDesc& pass, const TargetRecord*) {
    if (pass.Clear.ClearColor) _clearColor = pass.Clear.Color;
}

void NullDevice::DoApplyPipeline(PipelineId id, const PipelineRecord&, const ShaderRecord&) {
    _pipeline = id;
    // A draw that follows without new uniforms records an empty block, not the previous
    // pipeline's.
    _uniforms.clear();
    _applied.push_back(id);
}

void NullDevice::DoApplyUniforms(const ShaderRecord&, std::span<const float> block) {
    _uniforms.assign(block.begin(), block.end());
}

void NullDevice::DoDraw(const PipelineRecord&, int first, int count, int instances) {
    _draws.push_back({_pipeline, _bindings, first, count, instances, _uniforms});
}

bool NullDevice::DoReadPixels(const TargetRecord*, int, int, int, int, std::vector<uint8_t>& rgba) {
    // Clamps before scaling, then rounds: 0.5 gives 127.5 and so 128, while 1.5 gives 255.
    auto byte = [](float v) { return uint8_t(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); };
    // The caller sizes rgba beforehand, at four bytes per pixel; an empty one stays empty.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = byte(_clearColor.r);
        rgba[i + 1] = byte(_clearColor.g);
        rgba[i + 2] = byte(_clearColor.b);
        rgba[i + 3] = byte(_clearColor.a);
    }
    return true;
}

}  // namespace Engine::Gpu
