/*
 * GetMaterial clones the shared material once, so later edits to that asset don't reach this
 * renderer; DrawnMaterial never creates one.
 */
#include "engine/render/Renderer.h"

namespace Engine {

Material& Renderer::GetMaterial() {
    if (!_material) {
        const Material* shared = SharedMaterial.TryGet();
        _material = shared ? shared->Clone() : std::make_unique<Material>();
    }
    return *_material;
}

const Material* Renderer::DrawnMaterial() const {
    if (_material) return _material.get();
    return SharedMaterial.TryGet();
}

}  // namespace Engine
