#pragma once
// Makes its scene object visible with a material. Whether it is drawn is the
// component's enabled flag; what it looks like is its own material if it has
// taken one, else the shared one.

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Serialization.h"
#include "engine/render/Material.h"

namespace Engine {

class Renderer final : public Component {
public:
    Handle<Material> SharedMaterial;  ///< the material asset shared with other renderers; may be empty

    /// This renderer's own material, made on first use as a copy of SharedMaterial
    /// (or empty without one); changing it changes no other renderer.
    Material& GetMaterial();
    /// Whether GetMaterial has made (or a document or copy has given) the own material.
    bool HasOwnMaterial() const { return _material != nullptr; }
    /// What is drawn: the own material, else the shared one, else null.
    const Material* DrawnMaterial() const;

    static void Fields(FieldList& f) {
        f.Add("SharedMaterial", &Renderer::SharedMaterial);
        f.Add("Material", &Renderer::_material);
    }

private:
    std::unique_ptr<Material> _material;
};

}  // namespace Engine
