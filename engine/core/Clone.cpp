/*
 * Copies an object tree in two passes that share a context mapping originals to copies. The first
 * pass builds objects and components depth first and fills the map; the second copies declared
 * fields and uses the map to re-target references. The result belongs to no scene, so its
 * components stay un-awoken until a scene adopts it.
 */
#include "engine/core/Clone.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace Engine {
namespace {

using Pairs = std::vector<std::pair<const Component*, Component*>>;

}  // namespace

std::unique_ptr<GameObject> CloneTree(const GameObject& original) {
    CopyContext ctx;
    Pairs pairs;

    // Objects and components first, fields after: a reference can only be
    // re-targeted once its target's copy exists.
    auto build = [&](auto& self, const GameObject& source) -> std::unique_ptr<GameObject> {
        auto copy = std::make_unique<GameObject>(source.Name);
        copy->Tag = source.Tag;
        copy->Layer = source.Layer;
        copy->_activeSelf = source._activeSelf;
        // Provisional, as the parent is not linked yet; the refresh at the end settles it from the
        // root down.
        copy->_activeInHierarchy = source._activeSelf;
        auto& t = copy->GetTransform();
        const auto& s = source.GetTransform();
        t.SetLocalPosition(s.LocalPosition());
        t.SetLocalRotation(s.LocalRotation());
        t.SetLocalScale(s.LocalScale());
        ctx.Map(source, *copy);
        for (auto& c : source._components) {
            const TypeInfo& type = c->Type();
            // Abstract types and types without a default constructor have no Create. The part
            // built so far is freed by its unique_ptrs.
            if (!type.Create) throw std::logic_error("cannot copy a component of type " + type.Name);
            std::unique_ptr<Component> component(static_cast<Component*>(type.Create().release()));
            component->_owner = copy.get();
            component->_type = &type;
            component->_enabled = c->_enabled;
            ctx.Map(*c, *component);
            pairs.emplace_back(c.get(), component.get());
            copy->_components.push_back(std::move(component));
        }
        for (auto& child : source._children) {
            auto childCopy = self(self, *child);
            childCopy->_parent = copy.get();
            copy->_children.push_back(std::move(childCopy));
        }
        return copy;
    };
    std::unique_ptr<GameObject> tree = build(build, original);
    for (auto& [source, copy] : pairs) CopyFields<Object>(source->Type().Fields, *copy, *source, ctx);
    tree->RefreshActiveInHierarchy();
    return tree;
}

}  // namespace Engine
