/*
 * Looks properties up by name in one list per kind and gives a neutral default when a name is
 * missing. The lists are separate, so one name can hold a texture name and a render texture at
 * once, and each getter sees only its own kind.
 */
#include "engine/render/Material.h"

#include "engine/core/Reflect.h"

namespace Engine {

float Material::GetFloat(std::string_view name) const {
    const float* v = Find(_floats, name);
    return v ? *v : 0.0f;
}

Rgba Material::GetColor(std::string_view name) const {
    const Rgba* v = Find(_colors, name);
    return v ? *v : Rgba{0, 0, 0, 0};
}

const std::vector<Vec4>& Material::GetVectorArray(std::string_view name) const {
    // A static empty list lets the getter return a reference in either case. A reference to a
    // stored list should not be kept past the next SetVectorArray, which may replace or move it.
    static const std::vector<Vec4> c_none;
    const std::vector<Vec4>* v = Find(_vectorArrays, name);
    return v ? *v : c_none;
}

const std::string& Material::GetTexture(std::string_view name) const {
    static const std::string c_none;
    const std::string* v = Find(_textures, name);
    return v ? *v : c_none;
}

RenderTexture* Material::GetRenderTexture(std::string_view name) const {
    const Handle<RenderTexture>* v = Find(_renderTextures, name);
    return v ? v->TryGet() : nullptr;
}

// Tells a value set to 0 from one never set. A render texture that is gone still counts, as only
// the entry is looked for.
bool Material::HasProperty(std::string_view name) const {
    return Find(_floats, name) || Find(_colors, name) || Find(_vectorArrays, name) || Find(_textures, name) ||
           Find(_renderTextures, name);
}

// The version is not copied and starts at 0, so versions can't be compared between a material and
// its clone.
std::unique_ptr<Material> Material::Clone() const {
    auto copy = std::make_unique<Material>();
    copy->Shader = Shader;
    copy->_floats = _floats;
    copy->_colors = _colors;
    copy->_vectorArrays = _vectorArrays;
    copy->_textures = _textures;
    copy->_renderTextures = _renderTextures;
    return copy;
}

void FieldTraits<std::unique_ptr<Material>>::Read(const Json& j, std::unique_ptr<Material>& v, ReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    auto material = std::make_unique<Material>();
    ReadFields<Object>(TypeOf<Material>().Fields, *material, j, "", ctx);
    v = std::move(material);
}

Json FieldTraits<std::unique_ptr<Material>>::Write(const std::unique_ptr<Material>& v, WriteContext& ctx) {
    if (!v) return nullptr;
    return WriteFields<Object>(TypeOf<Material>().Fields, *v, ctx);
}

}  // namespace Engine
