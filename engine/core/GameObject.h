#pragma once
// A scene object: a name, tag, layer, active flag, transform, components and
// children. Parents own their children and components; everything else holds a
// scene object through a Handle.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

namespace Engine {

/// `component` as a T, or null. A final T is told by the reflected type the
/// component was made as (every component is made from its own type's entry), a
/// comparison of two addresses instead of a dynamic cast: the renderer asks every
/// object of the scene this for several types each frame.
template <class T>
T* ComponentAs(Component* component) {
    if constexpr (std::is_final_v<T>) return &component->Type() == &TypeOf<T>() ? static_cast<T*>(component) : nullptr;
    else return dynamic_cast<T*>(component);
}

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string Name;
    std::string Tag;
    int Layer = 0;  ///< 0..31

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    /// The scene this object lives in, or null for a template's tree.
    Scene* GetScene() const { return _scene; }

    bool ActiveSelf() const { return _activeSelf; }
    /// Active itself and all its parents.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    /// Creation and enable callbacks run for what this switches on, disable callbacks
    /// for what it switches off, at once.
    void SetActive(bool active);

    // ---- hierarchy -------------------------------------------------------------
    GameObject* Parent() const { return _parent; }
    size_t ChildCount() const { return _children.size(); }
    GameObject& Child(size_t index) const { return *_children.at(index); }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return _children; }
    /// Moves this object under `parent` (null: the top of the scene), last among its
    /// siblings. With `keepWorldPose` its world position, rotation and scale stay.
    void SetParent(GameObject* parent, bool keepWorldPose = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    /// A descendant by a path of names ("Track/Gate/Laser"), or null.
    GameObject* FindChild(std::string_view path) const;
    /// Names from the top of the tree down to this object, joined by '/'.
    std::string Path() const;
    /// True for this object and everything below it.
    bool IsDescendantOf(const GameObject& ancestor) const;
    /// Takes a tree built elsewhere (a copy, a loaded document) as the last child.
    /// In a scene, its creation callbacks run inside this call if it is active.
    GameObject& AddChild(std::unique_ptr<GameObject> child);

    // ---- components --------------------------------------------------------------
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component), TypeOf<T>());
        return ref;
    }
    /// Adds a component of a reflected type by its type information (templates do).
    Component& AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (auto& c : _components)
            if (auto* t = ComponentAs<T>(c.get())) found.push_back(t);
        return found;
    }
    /// Depth first from this object; with `includeInactive` false, objects that are not
    /// active in the hierarchy are skipped (this one included).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : _children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    /// This object first, then up through its parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    friend std::unique_ptr<GameObject> CloneTree(const GameObject& original);

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto& c : _components)
            if (auto* t = ComponentAs<T>(c.get())) found.push_back(t);
        for (auto& child : _children) child->CollectInChildren(found, includeInactive);
    }
    void Attach(std::unique_ptr<Component> component, const TypeInfo& type);
    void RefreshActiveInHierarchy();
    void SetSceneRecursive(Scene* scene);

    Transform _transform{*this};
    Scene* _scene = nullptr;
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroying = false;
};

template <class T>
T* Component::GetComponent() const {
    return _owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return _owner->GetComponentInParent<T>();
}

}  // namespace Engine
