/*
 * Values set by name are kept in arrays that run parallel to the declared name lists, and are read
 * back by position when a dispatch needs them. The setters and UniformBlock share that order, so
 * reordering a name list after values are set would pair them with other names.
 */
#include "engine/render/ComputeShader.h"

#include <algorithm>

#include "engine/frame/World.h"
#include "engine/render/Graphics.h"

namespace Engine {

namespace {

int IndexOf(const std::vector<std::string>& names, std::string_view name) {
    auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : int(found - names.begin());
}

}  // namespace

void ComputeShader::SetVector(std::string_view name, const Vec4& value) {
    const int i = IndexOf(Vectors, name);
    if (i < 0) return;
    // Slots appear on the first set, and the ones not yet set hold zero.
    if (_vectors.size() < Vectors.size()) _vectors.resize(Vectors.size(), Vec4(0));
    _vectors[size_t(i)] = value;
}

void ComputeShader::SetFloat(std::string_view name, float value) {
    const int i = IndexOf(Floats, name);
    if (i < 0) return;
    if (_floats.size() < Floats.size()) _floats.resize(Floats.size(), 0.0f);
    _floats[size_t(i)] = value;
}

bool ComputeShader::SetTexture(int kernel, std::string_view name, RenderTexture& texture) {
    const int i = IndexOf(Textures, name);
    if (kernel != 0 || i < 0) return false;
    if (_textures.size() < Textures.size()) _textures.resize(Textures.size());
    _textures[size_t(i)] = &texture;
    return true;
}

bool ComputeShader::Dispatch(int kernel, int x, int y, int z) {
    if (kernel != 0) return false;
    return World::Current().Get<Graphics>().Dispatch(*this, {x, y, z});
}

// Two vectors and three floats give 2 * 4 + 3 = 11 floats. Declared values that were never set are
// still written, as zeros, so later ones keep their offsets.
std::vector<float> ComputeShader::UniformBlock() const {
    std::vector<float> block;
    block.reserve(Vectors.size() * 4 + Floats.size());
    for (size_t i = 0; i < Vectors.size(); ++i) {
        const Vec4 v = i < _vectors.size() ? _vectors[i] : Vec4(0);
        block.insert(block.end(), {v.x, v.y, v.z, v.w});
    }
    for (size_t i = 0; i < Floats.size(); ++i) block.push_back(i < _floats.size() ? _floats[i] : 0.0f);
    return block;
}

RenderTexture* ComputeShader::TextureAt(size_t i) const { return i < _textures.size() ? _textures[i].TryGet() : nullptr; }

}  // namespace Engine
