#include "engine/render/SceneWalk.h"

#include "engine/fx/Animator.h"
#include "engine/fx/CameraBrain.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text3D.h"

namespace Engine {

void SceneWalk::Gather(const Scene& scene) {
    _renderers.clear();
    _shadows.clear();
    _animators.clear();
    _texts.clear();
    _systems.clear();
    _brain = nullptr;
    for (auto& root : scene.Roots()) Visit(*root);
}

uint8_t SceneWalk::KindOf(Component& component) {
    const std::type_info* type = &typeid(component);
    auto found = _kinds.find(type);
    if (found != _kinds.end()) return found->second;
    uint8_t kind = c_none;
    if (ComponentAs<Renderer>(&component)) kind |= c_renderer;
    if (ComponentAs<MeshFilter>(&component)) kind |= c_filter;
    if (ComponentAs<BlobShadow>(&component)) kind |= c_shadow;
    if (ComponentAs<Animator>(&component)) kind |= c_animator;
    if (ComponentAs<Text3D>(&component)) kind |= c_text;
    if (ComponentAs<ParticleSystem>(&component)) kind |= c_system;
    if (ComponentAs<CameraBrain>(&component)) kind |= c_brain;
    _kinds.emplace(type, kind);
    return kind;
}

void SceneWalk::Visit(const GameObject& object) {
    if (!object.ActiveInHierarchy()) return;
    const auto& components = object.Components();
    MeshFilter* filter = nullptr;
    for (auto& c : components) {
        const uint8_t kind = KindOf(*c);
        if ((kind & c_filter) && !filter) filter = static_cast<MeshFilter*>(c.get());
    }
    for (auto& c : components) {
        const uint8_t kind = KindOf(*c);
        if (kind == c_none || kind == c_filter) continue;
        Component* component = c.get();
        if (kind & c_renderer) _renderers.push_back({static_cast<Renderer*>(component), filter});
        if (kind & c_shadow) _shadows.push_back(static_cast<BlobShadow*>(component));
        if (kind & c_animator) _animators.push_back(static_cast<const Animator*>(component));
        if (kind & c_text) _texts.push_back(static_cast<const Text3D*>(component));
        if (kind & c_system) _systems.push_back(static_cast<const ParticleSystem*>(component));
        if ((kind & c_brain) && !_brain) _brain = static_cast<CameraBrain*>(component);
    }
    for (auto& child : object.Children()) Visit(*child);
}

}  // namespace Engine
