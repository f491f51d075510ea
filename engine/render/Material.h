#pragma once
// Named shader properties that gameplay writes and whatever draws reads: floats,
// colours, arrays of vectors and texture names. The shared material is a data
// asset many renderers name; a renderer that changes its look takes its own copy
// first (Renderer::GetMaterial), so the others keep theirs.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Serialization.h"
#include "engine/core/Handle.h"
#include "engine/render/MaterialProperty.h"
#include "engine/render/RenderTexture.h"

namespace Engine {

class Material : public Asset {
public:
    /// The surface shader that draws it, by name: "gem" is assets/shaders/gem.frag
    /// (on the shared lit.vert); empty or unknown draws with "lit".
    std::string Shader;

    void SetFloat(std::string_view name, float value) { Set(_floats, name, value); }
    /// The float under `name`, or 0 if it was never set.
    float GetFloat(std::string_view name) const;
    void SetColor(std::string_view name, const Rgba& value) { Set(_colors, name, value); }
    /// The colour under `name`, or transparent black if it was never set.
    Rgba GetColor(std::string_view name) const;
    void SetVectorArray(std::string_view name, std::vector<Vec4> values) { Set(_vectorArrays, name, std::move(values)); }
    /// The vectors under `name`, or none if it was never set.
    const std::vector<Vec4>& GetVectorArray(std::string_view name) const;
    /// Names the texture (by its asset name) bound to a sampler property.
    void SetTexture(std::string_view name, std::string texture) { Set(_textures, name, std::move(texture)); }
    /// The texture name under `name`, or empty if none is bound.
    const std::string& GetTexture(std::string_view name) const;
    /// Binds a render texture to a sampler property; the material does not own it,
    /// and reads null once it is gone. Not written to documents: made at run time.
    void SetTexture(std::string_view name, RenderTexture& texture) { Set(_renderTextures, name, Handle<RenderTexture>(&texture)); }
    /// The render texture under `name`, or null if none is bound or it is gone.
    RenderTexture* GetRenderTexture(std::string_view name) const;
    /// Whether any property of any kind was set under `name`.
    bool HasProperty(std::string_view name) const;
    /// Grows with every Set call, so that a reader may keep what it worked out from
    /// the properties while the version is the one it saw (documents and copies make new materials).
    uint32_t Version() const { return _version; }

    /// A new material with the same properties, not named by any document.
    std::unique_ptr<Material> Clone() const;

    static void Fields(FieldList& f) {
        f.Add("Shader", &Material::Shader);
        f.Add("Floats", &Material::_floats);
        f.Add("Colors", &Material::_colors);
        f.Add("VectorArrays", &Material::_vectorArrays);
        f.Add("Textures", &Material::_textures);
    }

private:
    template <class V>
    static const V* Find(const std::vector<MaterialProperty<V>>& list, std::string_view name) {
        for (auto& p : list)
            if (p.Name == name) return &p.Value;
        return nullptr;
    }
    template <class V, class W>
    void Set(std::vector<MaterialProperty<V>>& list, std::string_view name, W&& value) {
        ++_version;
        for (auto& p : list)
            if (p.Name == name) {
                p.Value = std::forward<W>(value);
                return;
            }
        list.push_back({std::string(name), std::forward<W>(value)});
    }

    // A material carries a handful of properties, so a list beats a map here.
    std::vector<MaterialProperty<float>> _floats;
    std::vector<MaterialProperty<Rgba>> _colors;
    std::vector<MaterialProperty<std::vector<Vec4>>> _vectorArrays;
    std::vector<MaterialProperty<std::string>> _textures;
    std::vector<MaterialProperty<Handle<RenderTexture>>> _renderTextures;
    uint32_t _version = 0;
};

/// A renderer's own material: null until it has one, or an object of property
/// lists as a Material document's "fields" hold them. A copy gets a copy.
template <>
struct FieldTraits<std::unique_ptr<Material>> {
    static void Read(const Json& j, std::unique_ptr<Material>& v, ReadContext& ctx);
    static Json Write(const std::unique_ptr<Material>& v, WriteContext& ctx);
    static void Copy(std::unique_ptr<Material>& d, const std::unique_ptr<Material>& s, CopyContext&) {
        d = s ? s->Clone() : nullptr;
    }
};

}  // namespace Engine
