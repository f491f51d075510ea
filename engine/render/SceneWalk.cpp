/*
 * Walks the active object tree depth first and sorts its components into one list per kind. Gather
 * empties the lists and visits the roots; Visit asks KindOf for each component's bit mask and
 * appends the component to the lists its bits name. KindOf looks in a table that outlives the
 * walk, and only a miss goes on to TellKind, whose answer Remember stores. The lists hold raw
 * pointers into the scene, so they are good only while those components live.
 */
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

namespace {

// The size must be a power of two for the mask to keep the index in range: with 64 slots, a type
// info at 0x1230 gives 0x123 & 63 = 35.
size_t Slot(const std::type_info* type, size_t size) { return (reinterpret_cast<uintptr_t>(type) >> 4) & (size - 1); }

}  // namespace

uint8_t SceneWalk::KindOf(Component& component) {
    const std::type_info* type = &typeid(component);
    // The loop needs no bound: at least half the slots are empty and entries are not removed one
    // by one, so an empty slot proves the type is new.
    for (size_t i = Slot(type, _kinds.size());; i = (i + 1) & (_kinds.size() - 1)) {
        if (_kinds[i].first == type) return _kinds[i].second;
        if (!_kinds[i].first) break;
    }
    const uint8_t kind = TellKind(component);
    Remember(type, kind);
    return kind;
}

void SceneWalk::Remember(const std::type_info* type, uint8_t kind) {
    // With 64 slots the 33rd type doubles the table, as 2 * 33 > 64. A slot depends on the table's
    // size, so the old entries are put in afresh, each counted again.
    if (2 * (_kindCount + 1) > _kinds.size()) {
        auto old = std::move(_kinds);
        _kinds.assign(old.size() * 2, {nullptr, 0});
        _kindCount = 0;
        for (auto& [t, k] : old)
            if (t) Remember(t, k);
    }
    size_t i = Slot(type, _kinds.size());
    while (_kinds[i].first) i = (i + 1) & (_kinds.size() - 1);
    _kinds[i] = {type, kind};
    ++_kindCount;
}

uint8_t SceneWalk::TellKind(Component& component) {
    uint8_t kind = c_none;
    if (ComponentAs<Renderer>(&component)) kind |= c_renderer;
    if (ComponentAs<MeshFilter>(&component)) kind |= c_filter;
    if (ComponentAs<BlobShadow>(&component)) kind |= c_shadow;
    if (ComponentAs<Animator>(&component)) kind |= c_animator;
    if (ComponentAs<Text3D>(&component)) kind |= c_text;
    if (ComponentAs<ParticleSystem>(&component)) kind |= c_system;
    if (ComponentAs<CameraBrain>(&component)) kind |= c_brain;
    return kind;
}

void SceneWalk::Visit(const GameObject& object) {
    if (!object.ActiveInHierarchy()) return;
    MeshFilter* filter = nullptr;
    // Renderers from this index on are this object's own; they get their filter before the
    // children append theirs.
    const size_t firstRenderer = _renderers.size();
    for (auto& c : object.Components()) {
        const uint8_t kind = KindOf(*c);
        if (kind == c_none) continue;
        Component* component = c.get();
        if ((kind & c_filter) && !filter) filter = static_cast<MeshFilter*>(component);
        if (kind & c_renderer) _renderers.push_back({static_cast<Renderer*>(component), nullptr});
        if (kind & c_shadow) _shadows.push_back(static_cast<BlobShadow*>(component));
        if (kind & c_animator) _animators.push_back(static_cast<const Animator*>(component));
        if (kind & c_text) _texts.push_back(static_cast<const Text3D*>(component));
        if (kind & c_system) _systems.push_back(static_cast<const ParticleSystem*>(component));
        if ((kind & c_brain) && !_brain) _brain = static_cast<CameraBrain*>(component);
    }
    // A renderer may come before its object's filter.
    for (size_t i = firstRenderer; i < _renderers.size(); ++i) _renderers[i].Filter = filter;
    for (auto& child : object.Children()) Visit(*child);
}

}  // namespace Engine
